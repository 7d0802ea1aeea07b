// Writes PNG pictures of the editor for people to look at: the default skin at each window scale,
// then every skin at the default scale. Usage: QuillmereScreenshots <output folder>
#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "editor/look/Skins.h"
#include "engine/QuillmereSynthAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writePicture (QuillmereSynthAudioProcessor& processor, float scale, int skin, const juce::File& file)
{
    quillmere::applySkin (skin, false);
    processor.parameters.state.setProperty ("uiScale", scale, nullptr);
    QuillmereSynthAudioProcessorEditor editor (processor);

    // The window at its own size: the picture shows what a screen at that scale shows.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream out (file);
    const auto written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << file.getFullPathName() << " " << image.getWidth() << " x " << image.getHeight() << (written ? "" : " FAILED")
              << std::endl;
    return written;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cout << "usage: QuillmereScreenshots <output folder>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (argv[1])));
    if (! folder.createDirectory().wasOk())
        return 1;

    QuillmereSynthAudioProcessor processor;
    const auto defaultSkin = quillmere::findSkinIndex ("Amber");
    auto ok = true;

    for (const auto scale : { 0.6f, 0.8f, 1.5f })
        ok = writePicture (processor, scale, defaultSkin,
                           folder.getChildFile ("editor-scale-" + juce::String (juce::roundToInt (scale * 100)) + ".png"))
          && ok;

    for (int skin = 0; skin < quillmere::getNumSkins(); ++skin)
        ok = writePicture (processor, 0.8f, skin,
                           folder.getChildFile ("editor-skin-" + juce::String (quillmere::getSkin (skin).name).toLowerCase() + ".png"))
          && ok;

    return ok ? 0 : 1;
}
