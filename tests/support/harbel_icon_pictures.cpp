#include "tests/support/harbel_icon_pictures.h"

#include <string>

#include <QImage>

std::vector<std::uint32_t> ProgramIconPixels(int size) {
    QImage image(QString::fromStdString(std::string(PICTURE_DIR) + "/VERDEX0-" + std::to_string(size) + ".png"));
    if (image.isNull()) return {};
    // By way of a pixmap's premultiplied pixels, as a window's icon goes.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
}
