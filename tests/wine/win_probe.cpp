// Test probe for Wine: reports what Win32 itself says about a program's window, found by its
// title, and what the screen shows in its client area. One command per run:
//   win_probe window TITLE                  "outer L T R B", "client X Y W H", "title ...",
//                                           "style 0x...", "exstyle 0x...", "foreground 0|1"
//   win_probe extent TITLE X0 Y0 X1 Y1      "extent L T R B": the box of non-black pixels in the
//                                           client rectangle X0..X1 x Y0..Y1 ("extent none")
// Exit status 2 for bad arguments, 3 when no window has the title.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int ReportWindow(HWND hwnd) {
    RECT outer = {};
    GetWindowRect(hwnd, &outer);
    RECT client = {};
    GetClientRect(hwnd, &client);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    char title[256] = {};
    GetWindowTextA(hwnd, title, sizeof title);
    std::printf("outer %ld %ld %ld %ld\n", outer.left, outer.top, outer.right, outer.bottom);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right - client.left,
                client.bottom - client.top);
    std::printf("title %s\n", title);
    std::printf("style 0x%08lx\n", static_cast<unsigned long>(GetWindowLongA(hwnd, GWL_STYLE)));
    std::printf("exstyle 0x%08lx\n", static_cast<unsigned long>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    std::printf("foreground %d\n", GetForegroundWindow() == hwnd ? 1 : 0);
    return 0;
}

// Copies the client rectangle x0..x1 x y0..y1 from the screen and prints the box of its pixels
// that are not black.
int ReportExtent(HWND hwnd, int x0, int y0, int x1, int y1) {
    if (x1 <= x0 || y1 <= y0) return 2;
    POINT origin = {x0, y0};
    ClientToScreen(hwnd, &origin);
    int w = x1 - x0;
    int h = y1 - y0;
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (bitmap == NULL || bits == nullptr) {
        std::fprintf(stderr, "win_probe: no bitmap\n");
        return 4;
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const unsigned int* px = static_cast<const unsigned int*>(bits);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((px[y * w + x] & 0x00FFFFFFu) == 0) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    if (right < 0) {
        std::printf("extent none\n");
    } else {
        std::printf("extent %d %d %d %d\n", x0 + left, y0 + top, x0 + right + 1, y0 + bottom + 1);
    }
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    return 0;
}

bool ParseInt(const char* text, int* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -100000 || v > 100000) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: win_probe window TITLE | extent TITLE X0 Y0 X1 Y1\n");
        return 2;
    }
    HWND hwnd = FindWindowA(NULL, argv[2]);
    if (hwnd == NULL) {
        std::fprintf(stderr, "win_probe: no window titled '%s'\n", argv[2]);
        return 3;
    }
    int result = 2;
    if (std::strcmp(argv[1], "window") == 0 && argc == 3) {
        result = ReportWindow(hwnd);
    } else if (std::strcmp(argv[1], "extent") == 0 && argc == 7) {
        int v[4];
        for (int i = 0; i < 4; ++i) {
            if (!ParseInt(argv[3 + i], &v[i])) return 2;
        }
        result = ReportExtent(hwnd, v[0], v[1], v[2], v[3]);
    }
    std::fflush(stdout);
    return result;
}
