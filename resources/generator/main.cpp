// Writes VERDEX0.ico, VERDEX1.ico, VERDEX2.ico, each frame at every size of
// the desktop's icon themes (VERDEX0-16.png, ...) for the windows' icons,
// and AUTHOR.bmp into the directory given; with --desktop-icons, the
// first frame as quillmark-N.png for each size N of the icon themes and as
// the scalable quillmark.svg.
#include <cstdio>
#include <cstring>

#include "pictures.h"

int main(int argc, char** argv) {
    const bool desktop = argc == 3 && std::strcmp(argv[1], "--desktop-icons") == 0;
    if (argc != 2 && !desktop) {
        std::fprintf(stderr, "usage: picturegen [--desktop-icons] output-directory\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    bool ok = true;
    if (desktop) {
        for (int size : sizes)
            ok = WritePngFile(dir + "/quillmark-" + std::to_string(size) + ".png", DrawArrowIconAt(0, size)) && ok;
        ok = WriteTextFile(dir + "/quillmark.svg", DrawArrowIconSvg(0)) && ok;
    } else {
        for (int frame = 0; frame < 3; ++frame) {
            const std::string name = dir + "/VERDEX" + std::to_string(frame);
            ok = WriteIconFile(name + ".ico", DrawArrowIcon(frame)) && ok;
            // The 32 is the .ico's picture, for a module without the icon reader.
            for (int size : sizes)
                ok = WritePngFile(name + "-" + std::to_string(size) + ".png", DrawArrowIconAt(frame, size)) && ok;
        }
        ok = WriteBitmapFile(dir + "/AUTHOR.bmp", DrawWavePicture("Quillmark 2.1 - a front end for RCS")) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "picturegen: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
