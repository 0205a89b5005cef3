// The viewer's peer in its CPU benchmark: a trivial OpenGL loop in an SDL window of the same size
// and context (OpenGL 2 compatibility, no swap interval, llvmpipe on its drawing thread as the
// viewer has it), clearing and presenting 60 times a second, paced by SDL's clock.
// Run: stage-bench-gl-loop WIDTH HEIGHT (under a display; ends on its window's close or SIGTERM).
#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <stdlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
volatile std::sig_atomic_t stop = 0;
void Stop(int) { stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stage-bench-gl-loop WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    std::signal(SIGTERM, Stop);
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("stage-bench-gl-loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) return 1;
    SDL_GL_SetSwapInterval(0);
    std::printf("stage-bench-gl-loop: ready\n");
    std::fflush(stdout);
    double due = SDL_GetTicks();
    unsigned frame = 0;
    while (!stop) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) stop = 1;
        }
        const float shade = static_cast<float>(frame++ % 60) / 60.0f;
        glViewport(0, 0, width, height);
        glClearColor(shade, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        due += 1000.0 / 60.0;
        const double wait = due - SDL_GetTicks();
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
