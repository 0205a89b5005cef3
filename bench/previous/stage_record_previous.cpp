// stage-record-previous: stage-record built with the previous GIF writer in place of the
// current one, so that the benchmark can time whole --gif runs of both.
#include "bench/previous/previous_gif.h"

#define STAGE_GIF_GIF_MOVIE_H  // the current writer's header stays out
using previous::GifAddFrame;
using previous::GifBegin;
using previous::GifEnd;
using previous::GifMovie;

#include "tools/stage_record.cpp"
