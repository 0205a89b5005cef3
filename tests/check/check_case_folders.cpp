// check_case_folders DIR: writes each of the checker's broken folders as DIR/NN/ and lists them
// in DIR/cases.txt ("NN<tab>code<tab>what" a line), for tests that check them elsewhere (the
// web page's checker). Exit 1 when a folder could not be written.
#include <cstdio>
#include <string>

#include "check_cases.h"
#include "support/support.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_case_folders DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::string list;
    const std::vector<Case> cases = CheckCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "%02zu", i);
        if (!MakeCaseFolder(dir + "/" + name, cases[i].files)) {
            std::fprintf(stderr, "check_case_folders: cannot write %s/%s\n", dir.c_str(), name);
            return 1;
        }
        list += std::string(name) + "\t" + CodeName(cases[i].code) + "\t" + cases[i].what + "\n";
    }
    if (!WriteFile(dir + "/cases.txt", list)) {
        std::fprintf(stderr, "check_case_folders: cannot write %s/cases.txt\n", dir.c_str());
        return 1;
    }
    return 0;
}
