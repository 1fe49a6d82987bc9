// The gradient label paints its glyphs, and only its glyphs, in the
// gradient's colours along the gradient's direction.
#include "tests/kit/ui/UiFixture.h"

#include "kit/ui/GradientLabel.h"
#include "kit/ui/LayerRenderer.h"
#include "kit/ui/Types.h"

#include <QImage>

namespace {

class GradientLabelTest : public UiTest {
protected:
    kit::ui::GradientLabel label{QRectF(0, 0, 200, 60)};

    GradientLabelTest()
    {
        // Large bold letters give many fully opaque pixels to count. Black is neither red nor
        // blue, so a glyph the gradient missed is counted as other.
        label.setFont(kit::ui::systemFont(48, true));
        label.setText(QStringLiteral("MMMMMM"));
        label.setTextColor(Qt::black);
        label.setBackgroundColor(Qt::transparent);
    }
    // The painted pixels in a column band: how many lean red, how many blue.
    struct Count {
        int red = 0;
        int blue = 0;
        int other = 0;
    };
    // Covers columns from up to but not including to.
    static Count band(const QImage& image, int from, int to)
    {
        Count c;
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor p = image.pixelColor(x, y);
                // Skips the clear background and the soft edges of the glyphs.
                if (p.alpha() < 200)
                    continue;
                // A lead of more than 60 is needed either way, so an even purple such as (128, 0,
                // 128) counts as other.
                if (p.red() > p.blue() + 60)
                    ++c.red;
                else if (p.blue() > p.red() + 60)
                    ++c.blue;
                else
                    ++c.other;
            }
        }
        return c;
    }
};

TEST_F(GradientLabelTest, GlyphsRunFromTheStartColourToTheEndColour)
{
    label.setColors({Qt::red, Qt::blue});
    label.setStartPoint(QPointF(0, 0.5));
    label.setEndPoint(QPointF(1, 0.5));
    const QImage image = kit::ui::LayerRenderer::image(label.layer(), 1).convertToFormat(QImage::Format_ARGB32);
    // Only the outer quarters are checked, because around the middle the two colours are too close
    // to call. Scale 1 makes one column equal one point.
    const Count left = band(image, 0, 50);
    const Count right = band(image, 150, 200);
    EXPECT_GT(left.red, 20);
    EXPECT_EQ(left.blue, 0);
    EXPECT_GT(right.blue, 20);
    EXPECT_EQ(right.red, 0);
    EXPECT_EQ(left.other + right.other, 0);  // no black glyph is left
}

TEST_F(GradientLabelTest, WithoutColoursItIsAPlainLabel)
{
    const QImage image = kit::ui::LayerRenderer::image(label.layer(), 1).convertToFormat(QImage::Format_ARGB32);
    const Count all = band(image, 0, 200);
    // With no colours set, the black text must come through unchanged.
    EXPECT_GT(all.other, 40);
    EXPECT_EQ(all.red + all.blue, 0);
}

TEST_F(GradientLabelTest, WhereNoGlyphIsNothingIsPainted)
{
    label.setText(QStringLiteral("M"));
    label.setColors({Qt::red, Qt::blue});
    const QImage image = kit::ui::LayerRenderer::image(label.layer(), 1).convertToFormat(QImage::Format_ARGB32);
    // One letter leaves the right side empty. A gradient filling the whole label instead of the
    // glyphs would show up here as opaque pixels.
    EXPECT_EQ(band(image, 120, 200).red + band(image, 120, 200).blue + band(image, 120, 200).other, 0);
}

}  // namespace
