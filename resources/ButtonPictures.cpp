/*
 * Draws the tool bar pictures and the program icon as vector shapes, so no image files are needed
 * and the result is sharp at the size asked for. An icon built here owns an engine that remembers
 * which picture it stands for. A request for a pixmap first searches the engine's small cache; on
 * a miss the engine paints into a new transparent pixmap and keeps it. Painting directly and
 * painting for the cache run through the same scaling step and drawing function, so both give the
 * same picture.
 */
#include "resources/ButtonPictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <vector>

namespace pzm {

namespace {

// Draws one picture into a 24 x 24 design grid scaled onto the target rect.
void DrawPicture(QPainter& p, TButtonPicture which, bool enabled) {
    const QColor ink = enabled ? QColor(0x20, 0x20, 0x20) : QColor(0x9A, 0x9A, 0x9A);
    // Disabled fills all collapse to one light grey, so only the outlines tell the shapes apart.
    auto tone = [enabled](QColor c) { return enabled ? c : QColor(0xC8, 0xC8, 0xC8); };
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths are in design units and grow with the painter's scale: 1.4 becomes 2.8 on a
    // 48-pixel target.
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    switch (which) {
        case TButtonPicture::Picture: {
            p.setBrush(tone(QColor(0x9C, 0xD3, 0xF5)));
            p.drawRect(QRectF(2.5, 4.5, 19, 15));
            QPainterPath hills;
            hills.moveTo(3, 19);
            hills.lineTo(9, 11);
            hills.lineTo(13, 15);
            hills.lineTo(16, 12);
            hills.lineTo(21, 19);
            hills.closeSubpath();
            p.setBrush(tone(QColor(0x3F, 0x9B, 0x4A)));
            p.drawPath(hills);
            p.setBrush(tone(QColor(0xF7, 0xC8, 0x2F)));
            p.drawEllipse(QPointF(17, 8.5), 2, 2);
            break;
        }
        case TButtonPicture::Size: {
            // A small piece and a large one with an arrow between them.
            p.setBrush(tone(QColor(0xE8, 0x9B, 0x3A)));
            p.drawRect(QRectF(2.5, 14.5, 6, 6));
            p.setBrush(tone(QColor(0x4D, 0x8F, 0xD6)));
            p.drawRect(QRectF(11.5, 3.5, 10, 10));
            p.drawLine(QPointF(6, 12), QPointF(10, 8));
            p.drawLine(QPointF(10, 8), QPointF(7, 8));
            p.drawLine(QPointF(10, 8), QPointF(10, 11));
            break;
        }
        case TButtonPicture::Edge: {
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2.5, 2.5, 19, 19));
            p.setBrush(tone(QColor(0xE8, 0x9B, 0x3A)));
            p.setPen(QPen(ink, 0.8));
            for (int i = 0; i < 4; ++i) {
                // The squares start at 4, 8.25, 12.5 and 16.75; the last ends at 19.75, inside the
                // frame's right edge at 21.5.
                const double t = 4 + i * 4.25;
                p.drawRect(QRectF(t, 4, 3, 3));
                p.drawRect(QRectF(t, 17, 3, 3));
            }
            p.drawRect(QRectF(4, 10.5, 3, 3));
            p.drawRect(QRectF(17, 10.5, 3, 3));
            break;
        }
        case TButtonPicture::Grid: {
            p.setBrush(tone(QColor(0x4D, 0x8F, 0xD6)));
            p.setPen(QPen(ink, 0.8));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) p.drawRect(QRectF(3 + c * 6.5, 3 + r * 6.5, 5, 5));
            break;
        }
        case TButtonPicture::Sound: {
            QPainterPath speaker;
            speaker.moveTo(3, 9);
            speaker.lineTo(7, 9);
            speaker.lineTo(12, 4.5);
            speaker.lineTo(12, 19.5);
            speaker.lineTo(7, 15);
            speaker.lineTo(3, 15);
            speaker.closeSubpath();
            p.setBrush(tone(QColor(0x55, 0x55, 0x60)));
            p.drawPath(speaker);
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree from three o'clock, so this runs from
            // -60 to +60 degrees and bulges to the right, away from the speaker.
            p.drawArc(QRectF(10, 8, 6, 8), -60 * 16, 120 * 16);
            p.drawArc(QRectF(9, 5, 11, 14), -60 * 16, 120 * 16);
            break;
        }
        case TButtonPicture::Music: {
            p.setBrush(tone(QColor(0x30, 0x30, 0x38)));
            p.drawEllipse(QPointF(6.5, 18), 3, 2.3);
            p.drawEllipse(QPointF(17.5, 16), 3, 2.3);
            p.setPen(QPen(ink, 1.8));
            p.drawLine(QPointF(9.2, 18), QPointF(9.2, 5.5));
            p.drawLine(QPointF(20.2, 16), QPointF(20.2, 3.5));
            // A flat cap ends the beam at the stems' centre lines; a round one would stick out by
            // half the width, 1.5 units.
            p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(9.2, 6.5), QPointF(20.2, 4.5));
            break;
        }
        case TButtonPicture::Help: {
            p.setBrush(tone(QColor(0xF7, 0xE0, 0x6A)));
            p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
            QFont f;
            f.setFamily(QStringLiteral("Arial"));
            f.setBold(true);
            // Also in design units, so the question mark scales with its circle.
            f.setPixelSize(15);
            p.setFont(f);
            p.setPen(ink);
            p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case TButtonPicture::Program: {
            // Four interlocking squares: the program's icon.
            const QColor colors[4] = {QColor(0xD6, 0x3B, 0x3B), QColor(0x3B, 0x8F, 0xD6), QColor(0x3F, 0x9B, 0x4A),
                                      QColor(0xF7, 0xC8, 0x2F)};
            for (int i = 0; i < 4; ++i) {
                p.setBrush(tone(colors[i]));
                // Column is i % 2 and row is i / 2: i = 2 lands at (2, 12), the lower left.
                p.drawRoundedRect(QRectF(2 + (i % 2) * 10, 2 + (i / 2) * 10, 10, 10), 2, 2);
            }
            // Drawn after the squares because the circles lie across the seams between them.
            p.setBrush(tone(QColor(0xF0, 0xF0, 0xF0)));
            p.drawEllipse(QPointF(12, 7), 2, 2);
            p.drawEllipse(QPointF(17, 12), 2, 2);
            break;
        }
    }
}

class TPictureEngine : public QIconEngine {
public:
    explicit TPictureEngine(TButtonPicture which) : FWhich(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // DrawPicture leaves its own pen, brush, font and render hint behind, so the caller's
        // state is saved along with the transform.
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 24.0, rect.height() / 24.0);
        DrawPicture(*painter, FWhich, mode != QIcon::Disabled);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Each size, scale and look drawn once: a tool bar's buttons ask again
    // at every paint, a window's resize included.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The cache key holds only what changes the pixels: every mode but Disabled looks alike,
        // and the state is ignored by paint.
        const bool enabled = mode != QIcon::Disabled;
        for (const TDrawn& d : FDrawn)
            if (d.Size == size && d.Scale == scale && d.Enabled == enabled) return d.Pixmap;
        QPixmap pm(size * scale);
        // A new pixmap's contents are undefined, and the pictures don't cover their whole square.
        pm.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is altered and copied.
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), pm.size()), mode, state);
        }
        // Set only after painting, which works in device pixels: size 20 at scale 1.5 is drawn as
        // 30 x 30. Set earlier, the ratio would enlarge the drawing a second time.
        pm.setDevicePixelRatio(scale);
        // A hit doesn't move its entry, so the one dropped is the earliest drawn, not the least
        // recently used.
        if (FDrawn.size() >= kMostDrawn) FDrawn.erase(FDrawn.begin());
        FDrawn.push_back({size, scale, enabled, pm});
        return pm;
    }

    // The copy starts with an empty cache and redraws on demand.
    QIconEngine* clone() const override { return new TPictureEngine(FWhich); }

private:
    struct TDrawn {
        QSize Size;
        qreal Scale;
        bool Enabled;
        QPixmap Pixmap;
    };
    // The looks kept, the oldest dropped first.
    static constexpr std::size_t kMostDrawn = 8;

    TButtonPicture FWhich;
    std::vector<TDrawn> FDrawn;
};

}  // namespace

// QIcon takes ownership of the engine and deletes it.
QIcon MakeButtonIcon(TButtonPicture which) { return QIcon(new TPictureEngine(which)); }

}  // namespace pzm
