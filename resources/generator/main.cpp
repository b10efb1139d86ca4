// Writes VERDEX0.ico, VERDEX1.ico, VERDEX2.ico and AUTHOR.bmp into the
// directory given.
#include <cstdio>

#include "pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picturegen output-directory\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    for (int frame = 0; frame < 3; ++frame)
        ok = WriteIconFile(dir + "/VERDEX" + std::to_string(frame) + ".ico", DrawArrowIcon(frame)) && ok;
    ok = WriteBitmapFile(dir + "/AUTHOR.bmp", DrawWavePicture("Quillmark 2.1 - a front end for RCS")) && ok;
    if (!ok) {
        std::fprintf(stderr, "picturegen: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
