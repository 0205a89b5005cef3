// The recorder's two drivers: Mesa's no-op driver takes the program's OpenGL calls without
// drawing, llvmpipe draws them; a key storm gives the same trace and log on both.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdlib>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "support/support.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// In a fresh child: a window and a current context made as the program makes them, then one
// red clear presented. "" when the renderer and the read-back are as expected, else what is not.
std::string ClearAndRead(bool pixels, const char* wantRenderer) {
    if (!HeadlessChooseDriver(pixels, 0)) return "the driver cannot be chosen";
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "DriverTest";
    if (RegisterClassExA(&wc) == 0) return "the window class is not registered";
    HWND window = CreateWindowExA(0, "DriverTest", "t", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, NULL, NULL, NULL, NULL);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd)) return "the pixel format is refused";
    HGLRC rc = wglCreateContext(dc);
    if (rc == nullptr || !wglMakeCurrent(dc, rc)) return "no current context";
    if (HeadlessRenderer().find(wantRenderer) == std::string::npos) return "renderer " + HeadlessRenderer();
    if (HeadlessChooseDriver(!pixels, 0)) return "the driver changed once a context existed";
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    std::vector<uint8_t> px(64 * 48 * 4, 7);
    bool read = HeadlessReadFrame(px.data(), 64, 48);
    if (read != pixels) return read ? "a frame was read back without pixels" : "no frame was read back";
    if (pixels && (px[0] != 255 || px[1] != 0 || px[2] != 0)) return "the frame is not the red clear";
    if (!pixels && px[0] != 7) return "the caller's buffer was written";
    return "";
}

TEST(Driver, NoPixelsTakesTheCallsWithoutDrawing) {
    EXPECT_EQ(RunForkedCheck([] { return ClearAndRead(false, "NOOP"); }), "");
}

TEST(Driver, PixelsDrawOnLlvmpipeEvenWhenTheEnvironmentAskedForTheNoOpDriver) {
    EXPECT_EQ(RunForkedCheck([] {
                  setenv("GALLIUM_NOOP", "1", 1);
                  return ClearAndRead(true, "llvmpipe");
              }),
              "");
}

TEST(Driver, ThreadCountIsTheUsersWhenSet) {
    // threads: the LP_NUM_THREADS the driver was started with ("" for none given).
    for (const char* given : {"3", ""}) {
        const std::string want = *given ? given : "0";
        EXPECT_EQ(RunForkedCheck([&]() -> std::string {
                      if (*given) setenv("LP_NUM_THREADS", given, 1);
                      else unsetenv("LP_NUM_THREADS");
                      const std::string found = ClearAndRead(true, "llvmpipe");
                      if (!found.empty()) return found;
                      const char* threads = std::getenv("LP_NUM_THREADS");
                      if (threads == nullptr) return "LP_NUM_THREADS is not set";
                      return threads == want ? "" : "LP_NUM_THREADS is " + std::string(threads);
                  }),
                  "")
            << "LP_NUM_THREADS given: '" << given << "'";
    }
}

// A seeded storm: movement keys held and tapped, Alt combinations, any code, ups without downs.
std::string KeyStorm(uint32_t seed, int ticks) {
    const char* const keys[] = {"A", "D", "Left", "Right", "J", "L", "W", "Up", "Space", "F10", "Apps", "0"};
    std::mt19937 rng(seed);
    std::vector<std::pair<int, std::string>> events;
    auto add = [&](int tick, const std::string& what) {
        if (tick >= 1 && tick <= ticks) events.push_back({tick, std::to_string(tick) + " " + what});
    };
    for (int t = 1; t <= ticks; ++t) {
        if (rng() % 2 != 0) continue;
        std::string k = keys[rng() % (sizeof keys / sizeof keys[0])];
        switch (rng() % 4) {
        case 0: add(t, "down " + k); add(t + 1 + static_cast<int>(rng() % 60), "up " + k); break;
        case 1: add(t, "down " + k); add(t, "up " + k); break;
        case 2: add(t, "down Alt"); add(t, "down " + k); add(t + 1, "up " + k); add(t + 2, "up Alt"); break;
        default: {
            int vk = 1 + static_cast<int>(rng() % 254);
            if (vk == 0x1B || vk == 0x73) vk = 0x41;  // neither Escape nor F4: the run goes on
            add(t, std::string(rng() % 2 ? "up" : "down") + " vk:" + std::to_string(vk));
        }
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& e : events) text += e.second + "\n";
    return text;
}

TEST(Driver, KeyStormTracesAreTheSameDrawnOrNot) {
    TempDir out;
    const int ticks = 2000;
    ASSERT_TRUE(WriteFile(out / "keys.txt", KeyStorm(7177, ticks)));
    std::string trace[2], log[2];
    for (int drawn = 0; drawn < 2; ++drawn) {
        std::string run = out / ("run" + std::to_string(drawn));
        CopyAssets(run);
        std::vector<std::string> args = {"--dir", run, "--ticks", std::to_string(ticks), "--keys", out / "keys.txt",
                                         "--trace", run + "/trace.csv"};
        if (drawn) args.push_back("--raster");
        RecordRun r = RunRecord(run, args);
        ASSERT_EQ(r.status, 0) << r.err;
        trace[drawn] = ReadFile(run + "/trace.csv");
        log[drawn] = ReadFile(run + "/debug.log");
    }
    EXPECT_EQ(ReadTrace(out / "run0/trace.csv").size(), 3u * ticks);
    EXPECT_TRUE(trace[0] == trace[1]) << "the traces differ";
    EXPECT_EQ(log[0], log[1]);
}

}  // namespace
