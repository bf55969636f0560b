/*
 * Lets tests see what a widget paints without a window. recordButton paints into an off-screen
 * image through RecordingRenderer, which notes each intercepted call in a Recording and then
 * passes it to JUCE's software renderer, so the pixels are drawn as well. The remaining helpers
 * build mouse events, write images as PNG files and compare colours.
 */
#pragma once

#include <JuceHeader.h>

#include <vector>

namespace widgettest
{
// A software renderer that also records what is drawn: every glyph with its font
// and colour, every filled path with its colour and bounds, every image.
struct Recording
{
    struct Glyph
    {
        int number;
        // The translation part of the glyph's transform, which is the glyph's origin on the
        // baseline and not the corner of its shape.
        juce::Point<float> position;
        juce::Font font;
        juce::Colour colour;
    };

    struct Fill
    {
        juce::Rectangle<float> bounds;
        juce::Colour colour;
    };

    std::vector<Glyph> glyphs;
    std::vector<Fill> fills;
    int imagesDrawn = 0;
};

// Holds only a reference to the Recording, so the Recording must outlive the renderer.
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    RecordingRenderer (const juce::Image& target, Recording& recordingToFill)
        : juce::LowLevelGraphicsSoftwareRenderer (target), recording (recordingToFill) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        // Font and colour belong to the graphics state and not to the call, so they are copied
        // now, before later drawing can change them.
        recording.glyphs.push_back ({ glyphNumber, { t.getTranslationX(), t.getTranslationY() }, getFont(), stack->fillType.colour });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        recording.fills.push_back ({ path.getBoundsTransformed (t), stack->fillType.colour });
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }

    using juce::LowLevelGraphicsSoftwareRenderer::fillRect;

    // Declaring this overload would hide the base class's other fillRect versions; the using
    // declaration above keeps them callable, but they are not recorded here.
    void fillRect (const juce::Rectangle<float>& r) override
    {
        recording.fills.push_back ({ r, stack->fillType.colour });
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        ++recording.imagesDrawn;
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

private:
    Recording& recording;
};

// Paints a button's face directly in the given state and records it.
template <typename ButtonType>
Recording recordButton (ButtonType& button, bool highlighted, bool down)
{
    // An image needs at least one pixel each way, so a button without a size still gets a 1 x 1
    // target. The last argument clears it to transparent.
    juce::Image target (juce::Image::ARGB, juce::jmax (1, button.getWidth()), juce::jmax (1, button.getHeight()), true);
    Recording recording;
    {
        // The inner scope destroys the Graphics object and the renderer before the recording is
        // returned.
        RecordingRenderer renderer (target, recording);
        juce::Graphics g (renderer);
        // Hover and press come from the arguments, not from the mouse; enabled and toggle state
        // must be set on the button beforehand.
        button.paintButton (g, highlighted, down);
    }
    return recording;
}

inline juce::MouseEvent mouseEvent (juce::Component& component, juce::ModifierKeys mods)
{
    // Press and release share this position, and the event is marked as a single click without
    // dragging.
    const juce::Point<float> position { 2.0f, 2.0f };
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

inline juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
inline juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

// Folder under the build tree that receives the snapshots.
inline juce::File snapshotFolder()
{
    auto folder = juce::File (VORKA6_BINARY_DIR).getChildFile ("widgets-snapshots");
    folder.createDirectory();
    return folder;
}

inline bool writePng (const juce::Image& image, const juce::String& name)
{
    auto file = snapshotFolder().getChildFile (name + ".png");
    // juce::FileOutputStream appends to an existing file, so an old snapshot has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

// Alpha is ignored and the tolerance is inclusive for each channel: with a tolerance of 2, red 100
// matches 102 but not 103.
inline bool sameRgb (juce::Colour a, juce::Colour b, int tolerance = 0)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}
} // namespace widgettest
