// The recorder's two drivers: the null driver takes the program's OpenGL calls without drawing
// or loading Mesa, llvmpipe draws them; a key storm gives the same trace and log on both.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdlib>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/null_gl.h"
#include "support/support.h"

namespace {

// Hands each message to the default handling, because these checks need a window for a context to
// live on and not a reaction to input.
LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// In a fresh child: a window and a current context made as the program makes them, then one
// red clear presented. "" when the renderer and the read-back are as expected, else what is not.
std::string ClearAndRead(bool pixels, const char* wantRenderer) {
    // The driver has to be chosen before any context exists, and a later request for the other one
    // is expected to be refused. Each caller runs this function inside RunForkedCheck, so the
    // choice, the window class and the context end with that child.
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
    // WGL needs the pixel format on the device context before wglCreateContext, so this step
    // cannot move below it.
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd)) return "the pixel format is refused";
    HGLRC rc = wglCreateContext(dc);
    if (rc == nullptr || !wglMakeCurrent(dc, rc)) return "no current context";
    if (HeadlessRenderer().find(wantRenderer) == std::string::npos) return "renderer " + HeadlessRenderer();
    // Asks for the opposite driver now that a context exists. Here success is the failure, since a
    // switch would leave the context with a driver that did not make it.
    if (HeadlessChooseDriver(!pixels, 0)) return "the driver changed once a context existed";
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    // 64 * 48 * 4 is one RGBA frame of the window. The fill value 7 occurs in neither a red pixel
    // (255, 0, 0) nor a black one, so an untouched buffer can be told from a written one.
    std::vector<uint8_t> px(64 * 48 * 4, 7);
    bool read = HeadlessReadFrame(px.data(), 64, 48);
    // The read-back must succeed with llvmpipe and fail with the null driver, so the two flags
    // have to be equal.
    if (read != pixels) return read ? "a frame was read back without pixels" : "no frame was read back";
    // The clear covers the whole window, so the first pixel is enough to tell red from anything
    // else.
    if (pixels && (px[0] != 255 || px[1] != 0 || px[2] != 0)) return "the frame is not the red clear";
    if (!pixels && px[0] != 7) return "the caller's buffer was written";
    return "";
}

// The first file mapped into this process whose name is one of EGL's or Mesa's, or "".
std::string MesaLoaded() {
    for (const std::string& line : ReadLines("/proc/self/maps")) {
        // A mapping without a slash has no file path behind it and is skipped. For a path such as
        // /usr/lib/libEGL.so.1 only libEGL.so.1 is searched, so a folder with "mesa" in its name
        // does not count, while the returned text is the full path from its first slash.
        const size_t slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string file = line.substr(slash + 1);
        for (const char* name : {"libEGL", "mesa", "gallium", "_dri.so", "LLVM"}) {
            if (file.find(name) != std::string::npos) return line.substr(line.find('/'));
        }
    }
    return "";
}

TEST(Driver, NoPixelsTakesTheCallsWithoutDrawingOrLoadingMesa) {
    EXPECT_EQ(RunForkedCheck([]() -> std::string {
                  const std::string found = ClearAndRead(false, kNullGlRenderer);
                  if (!found.empty()) return found;
                  // The maps are read after the context was made and a frame presented, so a
                  // library loaded late by either step is still found.
                  const std::string library = MesaLoaded();
                  return library.empty() ? "" : "loaded " + library;
              }),
              "");
}

TEST(Driver, PixelsDrawOnLlvmpipeEvenWhenTheEnvironmentAskedForTheNoOpDriver) {
    EXPECT_EQ(RunForkedCheck([]() -> std::string {
                  // Set before the driver is chosen, so it is in the environment when Mesa starts.
                  // The red pixel check in ClearAndRead then fails if nothing was really drawn.
                  setenv("GALLIUM_NOOP", "1", 1);
                  const std::string found = ClearAndRead(true, "llvmpipe");
                  if (!found.empty()) return found;
                  return MesaLoaded().empty() ? "EGL and Mesa are not among the loaded libraries" : "";
              }),
              "");
}

// The queries the program and SOIL make get a driver's answers: names that differ, the
// alignment last set, a largest texture SOIL can scale to, strings that are never null. The
// commands have no slot: the router drops them.
TEST(Driver, NullDriverAnswersQueries) {
    const GlCalls calls = NullGlCalls();
#define STAGE_GL_SET(ret, name, params, args) EXPECT_NE(calls.name, nullptr) << #name;
    STAGE_GL_QUERIES(STAGE_GL_SET)
#undef STAGE_GL_SET
#define STAGE_GL_EMPTY(ret, name, params, args) EXPECT_EQ(calls.name, nullptr) << #name;
    STAGE_GL_COMMANDS(STAGE_GL_EMPTY)
#undef STAGE_GL_EMPTY
    EXPECT_EQ(RunForkedCheck([]() -> std::string {
                  if (!ClearAndRead(false, kNullGlRenderer).empty()) return "no null context";
                  GLuint names[3] = {0, 0, 0};
                  glGenTextures(2, names);
                  glGenTextures(1, names + 2);
                  if (names[0] == 0 || names[0] == names[1] || names[1] == names[2] || names[0] == names[2])
                      return "texture names " + std::to_string(names[0]) + " " + std::to_string(names[1]) + " " +
                             std::to_string(names[2]);
                  GLint value = 0;
                  glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
                  if (value != 4) return "initial unpack alignment " + std::to_string(value);
                  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                  glPixelStorei(GL_UNPACK_ALIGNMENT, 3);  // refused, as OpenGL refuses it
                  glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
                  if (value != 1) return "unpack alignment " + std::to_string(value);
                  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
                  if (value < 1024) return "largest texture " + std::to_string(value);
                  for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS})
                      if (glGetString(e) == nullptr) return "glGetString(" + std::to_string(e) + ") is null";
                  return "";
              }),
              "");
}

TEST(Driver, ThreadCountIsTheUsersWhenSet) {
    // threads: the LP_NUM_THREADS the driver was started with ("" for none given).
    for (const char* given : {"3", ""}) {
        // With nothing given the expected value is "0", and with "3" given the user's "3" must
        // survive the choice of driver.
        const std::string want = *given ? given : "0";
        EXPECT_EQ(RunForkedCheck([&]() -> std::string {
                      // The empty case removes the variable, because the child inherits whatever
                      // the shell that started the tests had set.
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
    // The C++ standard fixes the output of mt19937, so one seed gives the same storm on each
    // machine. Adding, removing or reordering a draw changes everything after it.
    std::mt19937 rng(seed);
    std::vector<std::pair<int, std::string>> events;
    auto add = [&](int tick, const std::string& what) {
        // Events outside 1 to ticks are dropped. With 2000 ticks, a key pressed at 1990 and due up
        // at 2021 simply stays down to the end of the run.
        if (tick >= 1 && tick <= ticks) events.push_back({tick, std::to_string(tick) + " " + what});
    };
    for (int t = 1; t <= ticks; ++t) {
        if (rng() % 2 != 0) continue;
        std::string k = keys[rng() % (sizeof keys / sizeof keys[0])];
        // The four kinds are a key held for 1 to 60 ticks, a tap within one tick, an Alt
        // combination spread over three ticks, and a lone press or release of any code from 1 to
        // 254.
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
    // Releases are added for later ticks while the loop is still at an earlier one, so the list is
    // out of order. The sort must be stable: a tap puts "down" and "up" on the same tick, and
    // swapping them would leave the key held.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& e : events) text += e.second + "\n";
    return text;
}

// The dynamic linker's own account of what stage-record loads (LD_DEBUG=libs, on stderr): EGL
// and Mesa only for the run that draws.
TEST(Driver, RecorderLoadsMesaOnlyToDraw) {
    TempDir out;
    CopyAssets(out.path());
    for (bool drawn : {false, true}) {
        RecordOptions options;
        options.env = {"LD_DEBUG=libs"};
        std::vector<std::string> args = {"--dir", out.path(), "--ticks", "5"};
        if (drawn) args.push_back("--raster");
        RecordRun r = RunRecord(out.path(), args, options);
        ASSERT_EQ(r.status, 0) << r.err;
        // Without this check, a linker that printed nothing would let the run without images pass,
        // as no library name would be found in its output either.
        EXPECT_EQ(r.err.find("calling init") != std::string::npos, true) << "LD_DEBUG gave no account";
        EXPECT_EQ(r.err.find("libEGL") != std::string::npos, drawn) << (drawn ? "drawn" : "without images");
        // Any one of the three names will do, since the file that holds Mesa's driver is named
        // differently between Mesa builds.
        EXPECT_EQ(r.err.find("gallium") != std::string::npos || r.err.find("_dri") != std::string::npos ||
                      r.err.find("mesa") != std::string::npos,
                  drawn)
            << (drawn ? "drawn" : "without images");
    }
}

TEST(Driver, KeyStormTracesAreTheSameDrawnOrNot) {
    TempDir out;
    const int ticks = 2000;
    // Written once outside both run folders, so the two runs replay the very same keys.
    ASSERT_TRUE(WriteFile(out / "keys.txt", KeyStorm(7177, ticks)));
    std::string trace[2], log[2];
    for (int drawn = 0; drawn < 2; ++drawn) {
        std::string run = out / ("run" + std::to_string(drawn));
        // Each run has its own folder, so the second does not overwrite the trace and log of the
        // first.
        CopyAssets(run);
        std::vector<std::string> args = {"--dir", run, "--ticks", std::to_string(ticks), "--keys", out / "keys.txt",
                                         "--trace", run + "/trace.csv"};
        if (drawn) args.push_back("--raster");
        RecordRun r = RunRecord(run, args);
        ASSERT_EQ(r.status, 0) << r.err;
        trace[drawn] = ReadFile(run + "/trace.csv");
        log[drawn] = ReadFile(run + "/debug.log");
    }
    // Three trace entries per tick, 6000 for 2000 ticks. This shows that the run reached its end,
    // as two traces cut short at the same tick would still compare equal.
    EXPECT_EQ(ReadTrace(out / "run0/trace.csv").size(), 3u * ticks);
    // Compared as a bool so that a failure does not print both traces in full.
    EXPECT_TRUE(trace[0] == trace[1]) << "the traces differ";
    EXPECT_EQ(log[0], log[1]);
}

}  // namespace
