#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/displays/MasterEqGraph.h"
#include "editor/displays/QuillmereOscilloscope.h"
#include "editor/displays/QuillmereOutputMeter.h"
#include "editor/look/QuillmereLookAndFeel.h"
#include "presets/PresetLibrary.h"

#include <array>
#include <functional>
#include <memory>

class QuillmereSynthAudioProcessor;
class QuillmereChordKeyboard;

// The preset bar's favourite star: drawn as a five-pointed star, filled while the current preset
// is a favourite. Its toggle state is set only by the panel.
class QuillmereStarButton : public juce::Button
{
public:
    QuillmereStarButton() : juce::Button ("Favourite") {}

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// The gear at the right end of the preset bar; its click opens the settings menu.
class QuillmereSettingsButton : public juce::Button
{
public:
    QuillmereSettingsButton() : juce::Button ("Settings") {}

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// The instrument's control surface: every parameter control, the displays, the section captions
// and the preset bar, laid out in design units of 1180 x 894. The editor rebuilds the whole panel
// on every skin change, so the panel reads skin colours only while it is being constructed.
// Members are constructed in declaration order and the constructor adds the children section by
// section, which sets their z-order; attachments are declared after the controls they bind, so
// they go first.
class QuillmereMainPanel : public juce::Component,
                           public juce::FileDragAndDropTarget
{
public:
    explicit QuillmereMainPanel (QuillmereSynthAudioProcessor& processor);
    ~QuillmereMainPanel() override;

    std::function<void (int skinIndex)> onSkinChosen;
    std::function<void()> onCheckForUpdates;

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The settings menu's "Install Preset Pack...": opens the pack chooser.
    void chooseAndInstallPresetPack();

    // Runs the settings menu's choice (0 for a dismissed menu does nothing). The menu calls it
    // through a safe pointer; it is public so that a choice can be made without a screen.
    void handleSettingsMenuResult (int id);

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    template <size_t n>
    using Sliders = std::array<juce::Slider, n>;
    template <size_t n>
    using Labels = std::array<juce::Label, n>;
    template <size_t n>
    using Toggles = std::array<juce::ToggleButton, n>;
    template <size_t n>
    using Combos = std::array<juce::ComboBox, n>;
    template <size_t n>
    using SliderAttachments = std::array<std::unique_ptr<SliderAttachment>, n>;
    template <size_t n>
    using ButtonAttachments = std::array<std::unique_ptr<ButtonAttachment>, n>;
    template <size_t n>
    using ComboBoxAttachments = std::array<std::unique_ptr<ComboBoxAttachment>, n>;

    QuillmereSynthAudioProcessor& processor;

    QuillmereOutputMeter outputMeter;
    MasterEqGraph eqGraph;
    QuillmereOscilloscope oscilloscope;
    juce::Label scopeTitle;
    juce::Image logoImage;
    QuillmereLookAndFeel lookAndFeel;

    juce::Label oscillatorsTitle, chordsTitle, chordHint;

    juce::ToggleButton chordPowerButton;
    juce::ComboBox chordTypeBox;
    std::unique_ptr<QuillmereChordKeyboard> chordKeyboard;
    std::unique_ptr<ButtonAttachment> chordPowerAttachment;
    std::unique_ptr<ComboBoxAttachment> chordTypeAttachment;

    juce::Image tintedLogoImage;

    juce::Label effectsTitle, lfoTitle, filterAmpTitle, filterEnvelopeTitle, ampEnvelopeTitle,
        masterOutputTitle, masterEqTitle, presetsCaption;

    // Preset bar. The preset operations and the current preset file belong to the library and the
    // processor; the panel only forwards its buttons and shows what comes back.
    juce::ComboBox presetBox;
    juce::TextButton saveButton, saveAsButton, previousPresetButton, nextPresetButton;
    QuillmereSettingsButton settingsButton;
    QuillmereStarButton favouriteButton;
    quillmere::PresetLibrary presetLibrary;
    bool isUpdatingPresetBox = false;

    Sliders<6> eqKnobs;
    Labels<6> eqCaptions;
    SliderAttachments<6> eqAttachments;

    juce::Label sequencerTitle;
    Labels<11> sequencerCaptions;

    Labels<6> effectTitles;

    // Oscillators; tuning arrays are indexed 3 x oscillator + column (OCT, SEMI, DET).
    Toggles<4> oscillatorPowerButtons;
    Combos<4> waveformBoxes;
    Labels<4> oscillatorLabels;
    Sliders<12> tuningKnobs;
    Labels<12> tuningCaptions;
    Sliders<4> levelKnobs;
    Labels<4> levelCaptions;
    Sliders<4> panKnobs;
    Labels<4> panCaptions;
    Sliders<4> fmKnobs, unisonKnobs;
    Labels<4> fmCaptions, unisonCaptions;

    // Effects: reverb, delay and chorus rows, then flanger, phaser and drive.
    juce::ToggleButton reverbPowerButton, delayPowerButton, chorusPowerButton;
    juce::ComboBox reverbTypeBox, delayTimeBox;
    Sliders<3> reverbKnobs, delayKnobs, chorusKnobs;
    Labels<3> reverbCaptions, delayCaptions, chorusCaptions;
    Toggles<3> effectRowPowerButtons;
    std::array<Sliders<4>, 3> effectRowKnobs;
    std::array<Labels<4>, 3> effectRowCaptions;
    juce::ComboBox driveTypeBox;

    // Master output, panic and performance.
    juce::Slider masterOutputKnob;
    juce::TextButton panicButton { "PANIC" };
    juce::Label performanceTitle;
    Labels<4> performanceTitles, performanceSubCaptions;
    Sliders<4> performanceKnobs;
    juce::ToggleButton driftPowerButton;
    juce::ComboBox modWheelTargetBox, playModeBox;

    // Sequencer.
    juce::ToggleButton sequencerPowerButton;
    juce::TextButton randomiseAllButton;
    std::array<juce::TextButton, 5> randomiseRowButtons;
    juce::Slider swingFader;
    Combos<5> sequencerSettingBoxes;
    Toggles<16> stepButtons;
    Combos<16> stepPitchBoxes, stepOctaveBoxes;
    Sliders<16> stepVelocityBars, stepGateBars;

    // LFOs.
    Toggles<3> lfoPowerButtons;
    Combos<3> lfoWaveBoxes, lfoTargetBoxes;
    Sliders<3> lfoRateFaders, lfoDepthFaders;
    Labels<3> lfoTitles, lfoRateCaptions, lfoDepthCaptions;

    // Filter and amp; filter knobs are CUTOFF, RES, ENV, then the envelope's A, D, S, R.
    juce::ToggleButton filterPowerButton, masterEqPowerButton;
    juce::TextButton filterEnvelopeAnalogButton { "ANALOG" }, ampEnvelopeAnalogButton { "ANALOG" };
    juce::ComboBox filterModeBox;
    Sliders<7> filterKnobs;
    Labels<7> filterCaptions;
    juce::Slider fatKnob;
    juce::Label fatCaption;
    juce::Slider keyTrackKnob, velocityKnob;
    juce::Label keyTrackCaption, velocityCaption;
    Sliders<4> ampEnvelopeKnobs;
    Labels<4> ampEnvelopeCaptions;

    // Attachments of the controls above.
    ButtonAttachments<4> oscillatorPowerAttachments;
    ComboBoxAttachments<4> waveAttachments;
    SliderAttachments<12> tuningAttachments;
    SliderAttachments<4> levelAttachments, panAttachments, fmAttachments, unisonAttachments;

    std::unique_ptr<ButtonAttachment> reverbPowerAttachment, delayPowerAttachment, chorusPowerAttachment;
    std::unique_ptr<ComboBoxAttachment> reverbTypeAttachment, delayTimeAttachment;
    SliderAttachments<3> reverbAttachments, delayAttachments, chorusAttachments;
    ButtonAttachments<3> effectRowPowerAttachments;
    std::array<SliderAttachments<4>, 3> effectRowAttachments;
    std::unique_ptr<ComboBoxAttachment> driveTypeAttachment;

    std::unique_ptr<SliderAttachment> masterOutputAttachment;
    SliderAttachments<4> performanceAttachments;
    std::unique_ptr<ButtonAttachment> driftPowerAttachment;
    std::unique_ptr<ComboBoxAttachment> modWheelTargetAttachment, playModeAttachment;

    std::unique_ptr<ButtonAttachment> sequencerPowerAttachment;
    std::unique_ptr<SliderAttachment> swingAttachment;
    ComboBoxAttachments<5> sequencerSettingAttachments;
    ButtonAttachments<16> stepEnabledAttachments;
    ComboBoxAttachments<16> stepPitchAttachments, stepOctaveAttachments;
    SliderAttachments<16> stepVelocityAttachments, stepGateAttachments;

    ButtonAttachments<3> lfoPowerAttachments;
    ComboBoxAttachments<3> lfoWaveAttachments, lfoTargetAttachments;
    SliderAttachments<3> lfoRateAttachments, lfoDepthAttachments;

    std::unique_ptr<ButtonAttachment> filterPowerAttachment, masterEqPowerAttachment;
    std::unique_ptr<ButtonAttachment> filterEnvelopeAnalogAttachment, ampEnvelopeAnalogAttachment;
    std::unique_ptr<juce::ParameterAttachment> filterModeAttachment, filterCharacterAttachment;
    SliderAttachments<7> filterAttachments;
    std::unique_ptr<SliderAttachment> fatAttachment, keyTrackAttachment, velocityAttachment;
    SliderAttachments<4> ampEnvelopeAttachments;

    // The filter box's last known mode and character, as choice indices.
    int filterModeIndex = 3;
    int filterCharacterIndex = 0;

    std::unique_ptr<juce::FileChooser> packChooser;

    // The open SAVE AS dialog, closed with the panel: a dialog left behind would outlive the code
    // that drew it once the host unloads the plug-in.
    juce::Component::SafePointer<juce::AlertWindow> saveDialog;

    // Construction patterns shared by every section (the sections' own builders call them too).
    void addTitle (juce::Label& title, const juce::String& text, float height, juce::Colour colour,
                   juce::Justification justification = juce::Justification::centredLeft);
    void addCaption (juce::Label& caption, const juce::String& text, float height, bool visible = true);
    void addKnob (juce::Slider& knob, std::unique_ptr<SliderAttachment>& attachment, const juce::String& parameterId,
                  int textBoxWidth, int textBoxHeight, int decimals, juce::Colour colour, const juce::String& tooltip);
    // A slider attachment, with no double-click value unless the caller sets one afterwards.
    void bindSlider (juce::Slider& slider, std::unique_ptr<SliderAttachment>& attachment, const juce::String& parameterId);
    void addPowerToggle (juce::ToggleButton& toggle, std::unique_ptr<ButtonAttachment>& attachment,
                         const juce::String& parameterId, const juce::String& text, const juce::String& tooltip,
                         juce::Colour lampColour);
    void styleCombo (juce::ComboBox& box, const juce::String& tooltip, juce::Colour arrowColour);
    void addCombo (juce::ComboBox& box, std::unique_ptr<ComboBoxAttachment>& attachment, const juce::String& parameterId,
                   const juce::StringArray& items, const juce::String& tooltip, juce::Colour arrowColour);
    void addLabelledKnob (juce::Slider& knob, juce::Label& caption, std::unique_ptr<SliderAttachment>& attachment,
                          juce::Colour colour, const juce::String& parameterIdPrefix, const juce::String& suffix,
                          const juce::String& captionText, const juce::String& tooltip);
    void addSmallKnob (juce::Slider& knob, juce::Label& caption, std::unique_ptr<SliderAttachment>& attachment,
                       const juce::String& parameterId, const juce::String& captionText, const juce::String& tooltip);
    void addAnalogToggle (juce::TextButton& button, std::unique_ptr<ButtonAttachment>& attachment,
                          const juce::String& parameterId, juce::Colour colour, const juce::String& tooltipPrefix);
    void addCompactCombo (juce::ComboBox& box, const juce::StringArray& items, const juce::String& tooltip);
    void addSequencerCaption (juce::Label& caption, const juce::String& text);
    void addStepBar (juce::Slider& bar, juce::Colour colour, const juce::String& tooltip);

    // Sections built here.
    void buildPresetBar();
    void buildOscillatorSection();
    void buildLfoSection();
    void buildFilterAndAmpSection();
    void buildFilterModeBox();
    static void fillLfoTargetMenu (juce::ComboBox& box);

    // Sections built in their own files.
    void buildChordSection();
    void buildEffectsSection();
    void buildPerformanceSection();
    void buildMasterSection();
    void buildSequencerSection();
    void randomiseSequencer (int row);
    void showSettingsMenu();

    // Preset bar: each forwards to the library and shows its message.
    void refreshPresetList (const juce::File& fileToSelect);
    void rebuildPresetBox();
    void showSelectedPreset();
    void loadPreset (size_t index);
    void loadInitPreset();
    void stepPreset (int delta);
    void saveCurrentPreset();
    void showSavePresetDialog();
    void onSavePresetDialogClosed (int result, juce::AlertWindow& dialog);
    void toggleFavourite();
    void updateFavouriteButton();
    void installPresetPackAndReport (const juce::File& packFile);
    void showMessage (const quillmere::UserMessage& message);

    void detachLookAndFeel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereMainPanel)
};
