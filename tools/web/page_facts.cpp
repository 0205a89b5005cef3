// The facts the page works by, read from the program itself: the screen's size, the run folder's
// folder names, the refusal texts by code, each character's keys and the checker's finding codes,
// as one JSON text.
#include <emscripten.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "actors/character.h"
#include "actors/controls.h"
#include "app/window.h"
#include "files/run_folders.h"
#include "actors/script_text.h"
#include "gfx/png_check.h"
#include "gfx/refusal_text.h"
#include "gfx/tga_decode.h"
#include "tools/lib/check/codes.h"

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The key as its cap shows it: the letter or digit, or an arrow.
std::string KeyCap(int vk) {
    switch (vk) {
    case VK_LEFT: return "\xE2\x86\x90";
    case VK_UP: return "\xE2\x86\x91";
    case VK_RIGHT: return "\xE2\x86\x92";
    case VK_DOWN: return "\xE2\x86\x93";
    default: break;
    }
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", vk);
    return hex;
}

template <typename Refusal, typename Text>
std::string Texts(int count, Text text) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        out += (i ? "," : "") + Quoted(text(static_cast<Refusal>(i)));
    }
    return out + "]";
}

std::string Facts() {
    std::string keys = "[";
    for (int i = 0; i < TEMP_OC; ++i) {
        keys += std::string(i ? "," : "") + "[" + Quoted(KeyCap(KC[i][KC_LEFT])) + "," +
                Quoted(KeyCap(KC[i][KC_RIGHT])) + "]";
    }
    keys += "]";
    std::string codes = "[";
    for (size_t i = 0; i < kFindingCodeCount; ++i) {
        codes += std::string(i ? "," : "") + "[" + Quoted(kFindingCodes[i].name) + "," +
                 Quoted(kFindingCodes[i].summary) + "]";
    }
    codes += "]";
    return "{\"screen\":[" + std::to_string(winX) + "," + std::to_string(winY) + "]," +
           "\"folders\":{\"scripts\":" + Quoted(STAGE_SCRIPTS_FOLDER) + ",\"frames\":" +
           Quoted(STAGE_FRAMES_FOLDER) + ",\"testImage\":" + Quoted(STAGE_TEST_IMAGE_FOLDER) + "}," +
           "\"tgaRefusals\":" + Texts<TgaRefusal>(kTgaRefusalCount, TgaRefusalText) + "," +
           "\"pngRefusals\":" + Texts<PngRefusal>(kPngRefusalCount, PngRefusalText) + "," +
           "\"keys\":" + keys + ",\"findingCodes\":" + codes + "," +
           // The most of a file the program reads, by the kind of its folder: a script's first
           // SCRIPT_READ_LIMIT bytes, a frame's header, image ID and the largest pixels a frame can
           // have, and one byte past the test image's size bound (a larger file is refused by size).
           "\"readLimits\":{\"scripts\":" + std::to_string(SCRIPT_READ_LIMIT) + ",\"frames\":" +
           std::to_string(18 + 255 + static_cast<unsigned long long>(kMaxFrameSide) * kMaxFrameSide * 4) +
           ",\"testImage\":" + std::to_string(kMaxTestImageFile + 1) + "}}";
}

}  // namespace

// The facts, as {"screen":[W,H],"folders":{...},"tgaRefusals":[...],"pngRefusals":[...],
// "keys":[[LEFT,RIGHT],...],"findingCodes":[[CODE,TEXT],...],"readLimits":{...}}; the refusal texts are indexed by
// the codes StageFrameRefusal and StagePngRefusal give. The text lives as long as the module.
extern "C" EMSCRIPTEN_KEEPALIVE const char* StagePageFacts() {
    static const std::string facts = Facts();
    return facts.c_str();
}
