// Writes PNG pictures of the editor for people to look at: the default skin at each window scale,
// then every skin at the default scale, then every control look on its own. Usage: QuillmereScreenshots <output folder>
#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "editor/look/ControlStyling.h"
#include "editor/look/QuillmereLookAndFeel.h"
#include "editor/look/Skins.h"
#include "editor/paint/PaintHelpers.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Every control look of the look-and-feel and every paint helper side by side, drawn twice the
// size: the main panel shows them in place, this shows each one plainly.
class ControlGallery : public juce::Component
{
public:
    // Builds the gallery in a fixed order: buttons, toggles, combo boxes, sliders. resized relies
    // on that order, because its size tables are matched to the controls by position, so a control
    // added or moved here needs the same change in both tables.
    ControlGallery()
    {
        // paint reads this image back through getLogoImage, so it has to be in the look before the
        // snapshot is taken.
        lookAndFeel.setLogoImage (quillmere::makeTintedLogo (quillmere::loadMakerLogo()));

        const auto button = [this] (const char* id, const juce::String& text, bool on)
        {
            auto& b = add (std::make_unique<juce::TextButton> (text), id);
            b.setClickingTogglesState (on);
            b.setToggleState (on, juce::dontSendNotification);
            b.setColour (juce::TextButton::buttonOnColourId, SkinPalette::accent);
        };
        button ("presetAction", "SAVE AS", false);
        button ("presetAction", "<", false);
        // Built from the code point of the multiplication sign, so the button's text does not
        // depend on how the source file is encoded.
        button ("presetAction", juce::String::charToString (0x00d7), false);
        button ("panicButton", "PANIC", false);
        button ("analogToggle", "ANALOG", true);
        button ("analogToggle", "ANALOG", false);
        button ("sequencerDice", {}, false);

        // Each pass adds a step and then a power button, first both on, then both off. The sizes
        // in resized alternate the same way: 26 x 40, 40 x 20, and again.
        for (const auto on : { true, false })
        {
            auto& step = add (std::make_unique<juce::ToggleButton> (on ? "5" : "6"), "sequencerStep");
            step.setToggleState (on, juce::dontSendNotification);
            auto& power = add (std::make_unique<juce::ToggleButton>(), {});
            quillmere::stylePowerButton (power, lookAndFeel, "OSC", {});
            power.setToggleState (on, juce::dontSendNotification);
        }

        for (const auto* id : { "waveformIcon", "filterIcon", "lfoSelector", "sequencerCompactValue" })
        {
            auto& box = add (std::make_unique<juce::ComboBox>(), id);
            // Item IDs start at 1 because a combo box keeps 0 for "nothing selected". The four
            // names take IDs 1 to 4, and the filter box goes on with 5 and 6, so selecting 4 there
            // shows "White Noise" while the other boxes show "Square" with 2.
            box.addItemList ({ "Sine", "Square", "Saw", "White Noise" }, 1);
            if (juce::String (id) == "filterIcon")
                box.addItemList ({ "HP 12", "HP 24" }, 5);
            box.setSelectedId (juce::String (id) == "filterIcon" ? 4 : 2, juce::dontSendNotification);
            box.setColour (juce::ComboBox::arrowColourId, SkinPalette::accent4);
        }

        for (const auto* id : { "sequencerBar", "swingFader", "lfoWoodFader", "masterOutput", "" })
        {
            auto& slider = add (std::make_unique<juce::Slider>(), id);
            // The range comes before the value: a slider starts with a range of 0 to 10 and clamps
            // what it is given, so 60 set first would end up as 10.
            slider.setRange (0.0, 100.0);
            slider.setValue (60.0, juce::dontSendNotification);
            slider.setColour (juce::Slider::trackColourId, SkinPalette::accent2);
            slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff151718));
            if (juce::String (id) == "sequencerBar")
            {
                slider.setSliderStyle (juce::Slider::LinearBarVertical);
                slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
                // The bar has no text box, so it skips the text box call at the end of the loop.
                continue;
            }
            else if (juce::String (id) == "masterOutput" || juce::String (id).isEmpty())
                quillmere::styleKnob (slider, lookAndFeel, 50, 14, 1, SkinPalette::accent);
            else
                quillmere::styleFader (slider, lookAndFeel, SkinPalette::accent2);
            // Repeats the position and size the styling helper chose and passes false for
            // read-only, which leaves the value text editable.
            slider.setTextBoxStyle (slider.getTextBoxPosition(), false, slider.getTextBoxWidth(), slider.getTextBoxHeight());
        }

        // Comes last because setSize calls resized, which can only place controls that are already
        // in the list.
        setSize (640, 340);
    }

    ~ControlGallery() override
    {
        // Detaches every control while the look still exists, so none holds a pointer to it during
        // teardown.
        for (auto& control : controls)
            control->setLookAndFeel (nullptr);
    }

    void resized() override
    {
        // One entry for each of the 20 controls in creation order: 7 buttons, 4 toggles, 4 combo
        // boxes, 5 sliders. The modulo below keeps the index in range if controls are added, but
        // they then reuse sizes from the start of the tables.
        const int widths[] = { 70, 26, 26, 80, 56, 56, 34, 26, 40, 26, 40, 80, 120, 100, 50, 20, 130, 130, 80, 80 };
        const int heights[] = { 20, 20, 20, 24, 18, 18, 34, 40, 20, 40, 20, 22, 24, 22, 18, 70, 30, 26, 80, 80 };
        auto x = 10, y = 60, rowHeight = 0;

        for (size_t i = 0; i < controls.size(); ++i)
        {
            const auto w = widths[i % std::size (widths)], h = heights[i % std::size (heights)];
            // Wraps when a control would cross the right margin at 630. The eleventh control ends
            // at 610 and fits; the twelfth would run from 622 to 702, so it starts a row at y = 60
            // + 40 + 12 = 112. The third row starts at 194 and ends at 274, clear of the icon
            // strip that paint draws from 296.
            if (x + w > getWidth() - 10)
            {
                x = 10;
                y += rowHeight + 12;
                rowHeight = 0;
            }
            controls[i]->setBounds (x, y, w, h);
            x += w + 12;
            rowHeight = juce::jmax (rowHeight, h);
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff080909));
        // The panel spans y 50 to 330: 10 off each side, then 40 more off the top, which leaves
        // room for the logo and the screw.
        quillmere::drawRaisedPanel (g, getLocalBounds().toFloat().reduced (10.0f).withTrimmedTop (40.0f));
        quillmere::drawLogoText (g, lookAndFeel.getLogoImage());
        quillmere::drawScrew (g, { 626.0f, 24.0f });
        quillmere::drawSectionPanel (g, { 20.0f, 296.0f, 600.0f, 30.0f });
        // The four waveform icons end at x = 198 and the six filter icons start at 210, so a fifth
        // waveform would overlap the first filter.
        for (int i = 0; i < 4; ++i)
            quillmere::drawWaveformIcon (g, { 30.0f + 44.0f * float (i), 300.0f, 36.0f, 22.0f }, i, SkinPalette::accent);
        for (int i = 0; i < 6; ++i)
            quillmere::drawFilterIcon (g, { 210.0f + 44.0f * float (i), 300.0f, 36.0f, 22.0f }, i, SkinPalette::accent4);
    }

private:
    // Takes ownership and returns a reference that stays valid as the list grows, because the
    // vector moves the pointers and not the components. The reference is taken before the move,
    // which empties the parameter.
    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> component, const juce::String& id)
    {
        component->setComponentID (id);
        component->setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (*component);
        auto& added = *component;
        controls.push_back (std::move (component));
        return added;
    }

    QuillmereLookAndFeel lookAndFeel;
    // Declared after lookAndFeel, so the controls are destroyed before the look they were drawn
    // with.
    std::vector<std::unique_ptr<juce::Component>> controls;
};

bool writeImage (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream opens an existing file at its end, so without this a second run would
    // append the new picture to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    const auto written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << file.getFullPathName() << " " << image.getWidth() << " x " << image.getHeight() << (written ? "" : " FAILED")
              << std::endl;
    return written;
}
bool writePicture (QuillmereSynthAudioProcessor& processor, float scale, int skin, const juce::File& file)
{
    // The skin and the scale are set before the editor is built. Both outlive the call, the scale
    // in the shared processor's state, so each picture sets the two again.
    quillmere::applySkin (skin, false);
    processor.parameters.state.setProperty ("uiScale", scale, nullptr);
    QuillmereSynthAudioProcessorEditor editor (processor);

    // The window at its own size: the picture shows what a screen at that scale shows.
    return writeImage (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), file);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cout << "usage: QuillmereScreenshots <output folder>" << std::endl;
        return 2;
    }

    // Declared before the processor and the gallery, so JUCE is shut down only after they are
    // gone.
    juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is resolved against the working directory; getChildFile takes an
    // absolute one as it stands.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (argv[1])));
    if (! folder.createDirectory().wasOk())
        return 1;

    QuillmereSynthAudioProcessor processor;
    const auto defaultSkin = quillmere::findSkinIndex ("Amber");
    auto ok = true;

    // writePicture stands to the left of && so that it still runs after an earlier failure; the
    // other way round, one failed picture would skip the rest. A scale of 0.6 gives
    // editor-scale-60.png.
    for (const auto scale : { 0.6f, 0.8f, 1.5f })
        ok = writePicture (processor, scale, defaultSkin,
                           folder.getChildFile ("editor-scale-" + juce::String (juce::roundToInt (scale * 100)) + ".png"))
          && ok;

    for (int skin = 0; skin < quillmere::getNumSkins(); ++skin)
        ok = writePicture (processor, 0.8f, skin,
                           folder.getChildFile ("editor-skin-" + juce::String (quillmere::getSkin (skin).name).toLowerCase() + ".png"))
          && ok;

    // The loop above leaves the last skin applied. The gallery copies palette colours into its
    // controls as it is built, so the default skin has to be back before that.
    quillmere::applySkin (defaultSkin, false);
    ControlGallery gallery;
    // Drawn at twice the size, the 640 x 340 gallery gives a picture of 1280 x 680.
    ok = writeImage (gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 2.0f), folder.getChildFile ("controls.png")) && ok;

    return ok ? 0 : 1;
}
