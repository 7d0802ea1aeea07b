#include "editor/QuillmereSynthAudioProcessorEditor.h"

#include "editor/keyboard/QuillmereKeyboardPanel.h"
#include "editor/look/Skins.h"
#include "editor/main/QuillmereMainPanel.h"
#include "editor/paint/BoldTypeface.h"
#include "engine/QuillmereSynthAudioProcessor.h"
#include "formats/StateProperties.h"

#include <cmath>
#include <vector>

namespace
{
namespace properties = quillmere::stateProperties;

constexpr int windowMinimumWidth = 708;  // designWidth x minimumScale
constexpr int windowMaximumWidth = 1770; // designWidth x maximumScale

// A stored scale that is not a finite number (a saved "nan" reads as NaN) counts as no number.
float readStoredScale (const juce::var& stored)
{
    const auto value = static_cast<double> (stored);
    const auto finite = std::isfinite (value) ? value : 0.0;
    return juce::jlimit (QuillmereSynthAudioProcessorEditor::minimumScale, QuillmereSynthAudioProcessorEditor::maximumScale,
                         static_cast<float> (finite));
}

// Every framework timer costs the process a wake-up of the timer thread and of the message thread
// at each of its due times, however little it does. Restarted together, the editor's timers
// of equal intervals (and of multiples of them) fall due together and share their wake-ups; each
// keeps its own interval.
void restartTimersTogether (juce::Component& root)
{
    std::vector<std::pair<juce::Timer*, int>> timers;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& component) {
        if (auto* timer = dynamic_cast<juce::Timer*> (&component); timer != nullptr && timer->isTimerRunning())
            timers.emplace_back (timer, timer->getTimerInterval());

        for (auto* child : component.getChildren())
            collect (*child);
    };
    collect (root);

    for (const auto& [timer, interval] : timers)
        timer->startTimer (interval);
}

int designHeight (bool keyboardShown)
{
    return QuillmereSynthAudioProcessorEditor::mainPanelHeight
         + (keyboardShown ? QuillmereKeyboardPanel::shownHeight : QuillmereKeyboardPanel::hiddenHeight);
}
} // namespace

QuillmereSynthAudioProcessorEditor::QuillmereSynthAudioProcessorEditor (QuillmereSynthAudioProcessor& p)
    : juce::AudioProcessorEditor (p), synthProcessor (p)
{
    // Every font that names no typeface is drawn in the embedded bold one.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (quillmere::getBoldTypeface());

    // The saved skin is read once per process; later editors keep the skin in force.
    if (! SkinPalette::skinApplied)
        quillmere::applySkin (quillmere::loadSavedSkinIndex(), false);

    uiScale = readStoredScale (synthProcessor.parameters.state.getProperty (properties::uiScale, defaultScale));

    // The panels paint every pixel they cover, and paint() the rest: the window can skip clearing
    // what it repaints.
    setOpaque (true);
    addAndMakeVisible (content);
    setResizable (true, true);
    rebuildPanels();
    scheduleAutomaticUpdateCheck();
}

QuillmereSynthAudioProcessorEditor::~QuillmereSynthAudioProcessorEditor()
{
    keyboardPanel.reset();
    mainPanel.reset();
}

void QuillmereSynthAudioProcessorEditor::layoutPanels()
{
    const auto shown = keyboardPanel == nullptr || keyboardPanel->isKeyboardVisible();
    const auto height = designHeight (shown);

    if (mainPanel != nullptr)
        mainPanel->setBounds (0, 0, designWidth, mainPanelHeight);
    if (keyboardPanel != nullptr)
        keyboardPanel->setBounds (0, mainPanelHeight, designWidth, height - mainPanelHeight);

    content.setBounds (0, 0, designWidth, height);
    content.setTransform (juce::AffineTransform::scale (uiScale));

    const juce::ScopedValueSetter<bool> layingOut (isLayingOut, true);
    setResizeLimits (windowMinimumWidth, juce::roundToInt (float (height) * minimumScale),
                     windowMaximumWidth, juce::roundToInt (float (height) * maximumScale));
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio (double (designWidth) / double (height));
    setSize (juce::roundToInt (double (uiScale) * designWidth), juce::roundToInt (uiScale * float (height)));
}

void QuillmereSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    // A host may give the window another aspect than the panels', and the scaled panels may end
    // within a pixel: only what they leave uncovered is filled.
    const auto covered = content.getBounds().toFloat().transformedBy (content.getTransform());
    g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (covered.getX()), (int) std::ceil (covered.getY()),
                                                                  (int) std::floor (covered.getRight()),
                                                                  (int) std::floor (covered.getBottom())));
    g.fillAll (juce::Colours::black);
}

void QuillmereSynthAudioProcessorEditor::resized()
{
    if (mainPanel == nullptr || keyboardPanel == nullptr || isLayingOut)
        return;

    const auto scale = juce::jlimit (minimumScale, maximumScale, float (getWidth()) / float (designWidth));

    if (std::abs (scale - uiScale) < 0.001f)
        return;

    uiScale = scale;
    content.setTransform (juce::AffineTransform::scale (uiScale));
    synthProcessor.parameters.state.setProperty (properties::uiScale, double (uiScale), nullptr);
    keyboardPanel->syncSizeChoice (uiScale);
}

void QuillmereSynthAudioProcessorEditor::setUiScale (float scale)
{
    uiScale = scale;
    synthProcessor.parameters.state.setProperty (properties::uiScale, double (scale), nullptr);
    layoutPanels();
}

void QuillmereSynthAudioProcessorEditor::setKeyboardVisible()
{
    synthProcessor.parameters.state.setProperty (properties::uiKeyboardVisible, keyboardPanel->isKeyboardVisible(), nullptr);
    layoutPanels();
}

void QuillmereSynthAudioProcessorEditor::applySkinAndRebuild (int skinIndex)
{
    quillmere::applySkin (skinIndex, true);

    // The call comes from the settings menu, which belongs to the main panel the rebuild deletes.
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<QuillmereSynthAudioProcessorEditor> (this)]
    {
        if (editor != nullptr)
            editor->rebuildPanels();
    });
}

void QuillmereSynthAudioProcessorEditor::rebuildPanels()
{
    keyboardPanel.reset();
    mainPanel.reset();

    mainPanel = std::make_unique<QuillmereMainPanel> (synthProcessor);
    keyboardPanel = std::make_unique<QuillmereKeyboardPanel> (synthProcessor);

    keyboardPanel->setKeyboardVisible (synthProcessor.parameters.state.getProperty (properties::uiKeyboardVisible, true));
    keyboardPanel->syncSizeChoice (uiScale);

    keyboardPanel->onKeyboardToggled = [this] { setKeyboardVisible(); };
    keyboardPanel->onScaleChosen = [this] (float scale) { setUiScale (scale); };
    mainPanel->onSkinChosen = [this] (int index) { applySkinAndRebuild (index); };
    mainPanel->onCheckForUpdates = [this] { checkForUpdates (true); };
    keyboardPanel->updateNotice.onSkipVersion = storeSkippedVersion;

    content.addAndMakeVisible (*mainPanel);
    content.addAndMakeVisible (*keyboardPanel);

    layoutPanels();
    showCachedUpdateNotice();
    restartTimersTogether (content);

    // The tooltip window polls the mouse every 123 ms on a timer of its own (a private base, which
    // only an explicit conversion reaches); at four of the panels' 33 ms ticks, restarted with
    // them, the poll shares their wake-ups. A tip still shows after the same delay.
    if (auto& tipPoll = (juce::Timer&) tooltipWindow; tipPoll.isTimerRunning())
        tipPoll.startTimer (4 * QuillmereWheel::timerIntervalMs);
}
