#include "core/WindowMenu.h"

// ゲーム終了, タイトルに戻る, セーブ, ロード, 設定, 全画面表示, 回想終了, 標準サイズ
const char* const MenuLabelEndGame = "\x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9";
const char* const MenuLabelReturnToTitle = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xC9\x96\xDF\x82\xE9";
const char* const MenuLabelSave = "\x83\x5A\x81\x5B\x83\x75";
const char* const MenuLabelLoad = "\x83\x8D\x81\x5B\x83\x68";
const char* const MenuLabelSettings = "\x90\xDD\x92\xE8";
const char* const MenuLabelFullScreen = "\x91\x53\x89\xE6\x96\xCA\x95\x5C\x8E\xA6";
const char* const MenuLabelEndRecollection = "\x89\xF1\x91\x7A\x8F\x49\x97\xB9";
const char* const MenuLabelStandardSize = "\x95\x57\x8F\x80\x83\x54\x83\x43\x83\x59";

// The window-menu area fills these in.
void BuildWindowMenu(int /*addItems*/) {}
int UpdateWindowMenuState(int /*kind*/) {
    return 0;
}
