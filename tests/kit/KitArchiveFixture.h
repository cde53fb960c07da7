// A fresh data folder per test, with the archive layer restarted on test keys.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ScratchFolder.h"
#include "kit/KitArchiveReader.h"
#include "kit/KitFileLayer.h"
#include "kit/KitFiles.h"
#include "kit/format/KitArchiveWriter.h"

// Both the layer that TempDataFolder starts and every archive that WriteArchive builds use these
// keys, so an archive written in a test opens in that test.
inline KitArchiveKeys TestArchiveKeys() {
    return {"fixture-key", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC}};
}

class TempDataFolder {
  public:
    // The data folder is set before the layer is restarted, and the layer is stopped before it
    // starts, so any layer left running earlier is replaced by one on the test keys.
    TempDataFolder() {
        SetDataFolder(folder_.Path());
        StopArchiveLayer();
        StartArchiveLayer(TestArchiveKeys());
        SetArchiveFileExtension("QVX");
    }
    ~TempDataFolder() {
        StopArchiveLayer();
        // This body runs before folder_ is destroyed, since members outlive the destructor body,
        // and it leaves the working directory in the system temp folder.
        std::filesystem::current_path(std::filesystem::temp_directory_path());
    }

    const std::string& Path() const { return folder_.Path(); }

    // relative uses '/' and the file system's own spelling.
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path full = std::filesystem::path(folder_.Path()) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void WriteArchive(const std::string& relative, const std::vector<KitArchiveSourceFile>& files,
                      const KitArchiveWriteOptions& options = {}) const {
        std::vector<uint8_t> archive;
        std::string problem;
        // ASSERT_TRUE in this void helper returns only from the helper, so a failed build writes
        // no file and the calling test goes on with the failure recorded.
        ASSERT_TRUE(BuildKitArchive(files, TestArchiveKeys(), options, &archive, &problem)) << problem;
        WriteFile(relative, archive);
    }

  private:
    ScratchFolder folder_{ScratchFolder::kFolderOnly};
};

inline std::vector<uint8_t> BytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}
