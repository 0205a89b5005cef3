// The headless backend itself: a compatibility context on llvmpipe made through the Win32 calls,
// double-buffer presents read back as seen on screen, and the virtual clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"

namespace {

const int kW = 640;
const int kH = 480;

struct Present {
    unsigned index;
    unsigned clock;
};

// The hook stays installed for the whole suite and appends on each present, so a test that looks
// at this list clears it first.
std::vector<Present> presents;

void RecordPresent(unsigned index, unsigned clock, void*) { presents.push_back({index, clock}); }

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// One window and context for the whole binary, made as the program makes them.
class Headless : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "HeadlessTest";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        HWND window = CreateWindowExA(0, "HeadlessTest", "t", WS_POPUP | WS_VISIBLE, 384, 128, kW, kH,
                                      NULL, NULL, NULL, NULL);
        ASSERT_NE(window, nullptr);
        dc = GetDC(window);
        PIXELFORMATDESCRIPTOR pfd = {};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.cDepthBits = 16;
        // Set once for the window, which is why MakeContext can be called again later without
        // repeating it.
        ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
        // A failed ASSERT in MakeContext returns from MakeContext alone; this wrapper makes the
        // setup stop as well.
        ASSERT_NO_FATAL_FAILURE(MakeContext());
        HeadlessSetPresentHook(RecordPresent, nullptr);
    }

    // A new context on the window, current, with the program's pixel projection.
    static void MakeContext() {
        // Overwrites rc without deleting the old context, so a caller that replaces one deletes it
        // beforehand.
        rc = wglCreateContext(dc);
        ASSERT_NE(rc, nullptr);
        ASSERT_TRUE(wglMakeCurrent(dc, rc));
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Puts the origin at the top left with y growing downwards, one unit to a pixel. The
        // matrices belong to the context, so each new one needs them set again.
        glOrtho(0, kW, kH, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // x1 and y1 lie just outside the filled area: 0, 0, 10, 5 covers columns 0 to 9 and rows 0 to
    // 4.
    static void Quad(float r, float g, float b, int x0, int y0, int x1, int y1) {
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex2i(x0, y0);
        glVertex2i(x1, y0);
        glVertex2i(x1, y1);
        glVertex2i(x0, y1);
        glEnd();
    }

    static std::vector<uint8_t> Frame() {
        std::vector<uint8_t> px(kW * kH * 4, 7);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(HeadlessReadFrame(px.data(), kW, kH));
        return px;
    }

    // Rows are stored top first at four bytes a pixel, so (9, 4) starts at (4 * 640 + 9) * 4 =
    // 10276. The pointer is valid only while the vector lives, so keep the result of Frame() in a
    // variable.
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) { return &px[(y * kW + x) * 4]; }

    static HDC dc;
    static HGLRC rc;
};

HDC Headless::dc;
HGLRC Headless::rc;

TEST_F(Headless, CompatibilityContextOnLlvmpipe) {
    EXPECT_NE(HeadlessRenderer().find("llvmpipe"), std::string::npos) << HeadlessRenderer();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Stops here on null, since building a std::string from it is undefined.
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("Compatibility"), std::string::npos) << version;
}

TEST_F(Headless, SwapPresentsTheBackBufferTopRowFirst) {
    presents.clear();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Quad(1, 0, 0, 0, 0, 10, 5);  // the top-left corner, 10 wide and 5 high
    ASSERT_TRUE(SwapBuffers(dc));
    // Drawing into the next back buffer does not show until it is presented.
    glClear(GL_COLOR_BUFFER_BIT);
    Quad(0, 0, 1, 0, 0, kW, kH);
    std::vector<uint8_t> shown = Frame();
    // (9, 4) is the last red pixel, while (10, 0) and (0, 5) are the first ones past its edges. A
    // frame read upside down would fail at (0, 0) and at the bottom-left corner.
    const struct {
        int x, y;
        uint8_t r;
    } cases[] = {{0, 0, 255}, {9, 4, 255}, {10, 0, 0}, {0, 5, 0}, {0, kH - 1, 0}, {kW - 1, kH - 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(At(shown, c.x, c.y)[0], c.r);
        EXPECT_EQ(At(shown, c.x, c.y)[2], 0);
        EXPECT_EQ(At(shown, c.x, c.y)[3], 255);  // no alpha channel: as on a screen
    }
    ASSERT_TRUE(SwapBuffers(dc));
    shown = Frame();
    EXPECT_EQ(At(shown, 0, 0)[2], 255);
    EXPECT_EQ(At(shown, kW - 1, kH - 1)[2], 255);
    ASSERT_EQ(presents.size(), 2u);
    // Only the step between the two is checked, as other tests may have presented frames before.
    EXPECT_EQ(presents[1].index, presents[0].index + 1);
}

TEST_F(Headless, ClockMovesOnlyAsItIsRead) {
    uint32_t first = ReadClock();
    EXPECT_EQ(ReadClock(), first + 1);
    EXPECT_EQ(HeadlessClockNow(), first + 2);
    HeadlessAdvanceClock(1000);
    // A reading returns the clock and then moves it by one, while HeadlessClockNow leaves it
    // alone: after two readings it stands at first + 2, and 1000 more makes first + 1002.
    EXPECT_EQ(ReadClock(), first + 1002);
    presents.clear();
    SwapBuffers(dc);
    ASSERT_EQ(presents.size(), 1u);
    EXPECT_EQ(presents[0].clock, first + 1002);  // the last reading the program took
}

TEST_F(Headless, NoFrameWithoutACurrentContextAndANewContextWorks) {
    ASSERT_TRUE(wglMakeCurrent(NULL, NULL));
    std::vector<uint8_t> px(kW * kH * 4);
    EXPECT_FALSE(HeadlessReadFrame(px.data(), kW, kH));
    ASSERT_TRUE(wglDeleteContext(rc));
    // Stores a fresh context in rc, so the fixture does not keep the deleted one.
    ASSERT_NO_FATAL_FAILURE(MakeContext());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    EXPECT_EQ(Frame()[1], 255);
}

}  // namespace
