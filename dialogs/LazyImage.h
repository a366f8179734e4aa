#pragma once
// A window's picture that may come as its size and the function that makes
// it: the size is there at once, the pixels only when they are first drawn
// (a large picture's copy costs tens of milliseconds at start).

#include <functional>
#include <utility>

#include <QImage>
#include <QSize>

namespace pzm {

class TLazyImage {
public:
    void Set(const QImage& image) {
        FImage = image;
        FMake = nullptr;
        FSize = image.size();
    }
    void Set(QSize size, std::function<QImage()> make) {
        FImage = QImage();
        FMake = std::move(make);
        FSize = FMake ? size : QSize();
    }

    QSize Size() const { return FSize; }
    bool IsNull() const { return FSize.isEmpty(); }
    // The picture, made now if it came as a function.
    const QImage& Image() const {
        if (FMake) {
            FImage = FMake();
            FMake = nullptr;
            FSize = FImage.size();
        }
        return FImage;
    }

private:
    mutable QImage FImage;
    mutable std::function<QImage()> FMake;
    mutable QSize FSize;
};

}  // namespace pzm
