// Outputs that would overwrite one another or the run's own files, found before a run: two
// outputs naming one file, or an output naming the run folder's debug.log, a script, a frame,
// the test image or the key timeline read. Paths are compared after following links.
#ifndef STAGE_TOOLS_LIB_RECORDING_CLASHES_H
#define STAGE_TOOLS_LIB_RECORDING_CLASHES_H

#include <string>
#include <vector>

// One output file and the option that names it ("--trace").
struct NamedOutput {
    std::string option;
    std::string path;
};

// False with error saying which clash, for outputs (the empty ones ignored), the PNG folder (its
// tick_NNNNN.png files; may be empty), the run folder and the key timeline (may be empty).
bool CheckOutputClashes(const std::vector<NamedOutput>& outputs, const std::string& pngDir,
                        const std::string& runDir, const std::string& keys, std::string& error);

#endif
