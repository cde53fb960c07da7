// Sound: the kit's own mixer on one audio device. Everything is called from the main thread;
// the mixer runs on the device's thread behind one lock. Handles carry a generation; -1 or a
// dead handle does nothing and gives -1.
#pragma once

#include <cstdint>
#include <string>

// The audio device: 0 when it plays (a real device, or the headless backend's virtual one),
// -1 when there is none. Without it sounds load but never play. ShutdownKit closes it.
int OpenSoundDevice();
bool IsSoundDeviceOpen();
// Frames per second of the device (48000 until a device says otherwise).
int GetSoundDeviceRate();

// Ogg Vorbis, MP3 when the name says so, or PCM WAV, through the kit's file layer; decoded
// whole. buffers and unionHandle are accepted for the caller's sake and change nothing.
int LoadSoundFile(const std::string& path, int buffers = 3, int unionHandle = -1);
// The same from bytes already in memory.
int LoadSoundMemory(const uint8_t* data, size_t size, bool isMp3);
// Speed and pitch together for sounds loaded afterwards; kept above 0.
void SetNewSoundRateFactor(double factor);

constexpr int kPlayOnce = 1;
constexpr int kPlayLoop = 3;
// Starts from the beginning (or goes on where it stopped when restart is 0); the handle reads
// as playing at once. Without a device nothing plays and the result is -1.
int PlaySoundHandle(int handle, int playType, int restart = 1);
// 1 playing, 0 ended or stopped, -1 invalid.
int IsSoundPlaying(int handle);
int StopSoundHandle(int handle);
int DeleteSoundHandle(int handle);
// 0 silent, 255 full, -54.2 dB x (1 - v / 255) between; ramped over a few milliseconds.
int SetSoundVolume(int volume, int handle);
// A looping sound returns to this millisecond of the sound at its end.
int SetSoundLoopStart(int milliseconds, int handle);
// Length in milliseconds at the sound's own speed, -1 invalid.
int GetSoundLengthMs(int handle);

// The streaming buffer: a ring of 16-bit PCM in the track's own format (1 or 2 channels,
// rate 1..192000), `bytes` long. The engine writes regions behind the play position.
int CreateStreamBuffer(int channels, int rate, int bytes);
// Copies count bytes to the ring at offset (clamped to the ring).
int WriteStreamBuffer(int stream, int offset, const uint8_t* data, int count);
// Plays from the current position, wrapping (loop 1) or stopping at the ring's end (loop 0).
int PlayStreamBuffer(int stream, int loop);
int StopStreamBuffer(int stream);
int SetStreamPlayPosition(int stream, int offset);
// Ring bytes already handed to the device, -1 invalid.
int GetStreamPlayPosition(int stream);
int IsStreamPlaying(int stream);
// Hundredths of a decibel: 0 full, -10000 silent.
int SetStreamVolume(int stream, int hundredthsOfDb);
int DeleteStreamBuffer(int stream);

// A PCM feed: a source that another decoder (a movie's audio track) pushes interleaved 16-bit
// samples into as it decodes; the mixer converts and plays them in order, and plays silence
// while the feed runs dry. Rate and channels are the source's own.
int CreateSoundFeed(int channels, int rate);
// frames of interleaved samples; 0, or -1 invalid.
int PushSoundFeed(int feed, const int16_t* samples, int frames);
// Frames pushed but not yet played (in device frames), so a pusher can keep it topped up.
int GetSoundFeedQueuedFrames(int feed);
// 0 silent, 255 full, on the law of SetSoundVolume; ramped while it plays, at once when empty.
int SetSoundFeedVolume(int volume, int feed);
// Drops what is queued (a seek or a stop of the movie).
int ClearSoundFeed(int feed);
int DeleteSoundFeed(int feed);
