// The checker's worst folder, made by the benchmarks that time stage-check and stage-lsp on it:
// three script files of over 16 MB (the most the checker reads) whose steps never repeat a
// state, and 27 frames of 2048 x 2048 pixels.
#ifndef STAGE_BENCH_WORST_FOLDER_H
#define STAGE_BENCH_WORST_FOLDER_H

#include <filesystem>

void MakeWorst(const std::filesystem::path& dir);

#endif
