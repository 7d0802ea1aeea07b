/*
 * Checks the main panel's controls, settings choices and skin rebuild against a live processor.
 * The fixture builds a new processor and panel for each test, and controls are looked up by their
 * exact tooltip text, so a reworded tooltip breaks its test. Parameters are moved the host's way
 * and controls by clicks, with the message queue pumped after each, because the two sides are only
 * compared once queued updates have run. Settings choices skip the menu itself: the tests pass its
 * numeric result ids straight to the panel and then look at the processor, the settings file or
 * the callbacks.
 */
#include "MainPanelTestSupport.h"

#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "editor/look/Skins.h"
#include "editor/main/EqFrequencyText.h"
#include "editor/main/SettingsMenu.h"
#include "formats/StateProperties.h"
#include "presets/PresetPacks.h"
#include "presets/UserData.h"
#include "tests/support/FakeXdgOpen.h"

namespace
{
using namespace quillmere::test;

// Builds the id of one step parameter, with the step number padded to two digits: step (3, "gate")
// gives "sequencer_step_03_gate".
juce::String step (int n, const char* suffix)
{
    return "sequencer_step_" + juce::String (n).paddedLeft ('0', 2) + "_" + suffix;
}

// The parameters each section binds to a control, as its tables list them.
struct Section
{
    // Doubles as the key into the table of expected counts, so both spellings have to agree; a
    // name absent there makes the map's at() throw.
    const char* name;
    juce::StringArray ids;
};

std::vector<Section> sectionsAndTheirParameters()
{
    juce::StringArray sequencer { "sequencer_enabled", "sequencer_length", "sequencer_direction", "sequencer_rate",
                                  "sequencer_root",    "sequencer_scale",  "sequencer_swing" };
    // Sixteen steps of five parameters add 80 ids to the seven above, which gives the 87 the first
    // test expects.
    for (int n = 1; n <= 16; ++n)
        for (auto* suffix : { "enabled", "pitch", "octave", "velocity", "gate" })
            sequencer.add (step (n, suffix));

    return {
        { "effects",
          { "fx_reverb_enabled", "fx_reverb_type", "fx_reverb_size", "fx_reverb_decay", "fx_reverb_mix",
            "fx_delay_enabled", "fx_delay_time", "fx_delay_feedback", "fx_delay_pingpong", "fx_delay_mix",
            "fx_chorus_enabled", "fx_chorus_rate", "fx_chorus_amount", "fx_chorus_mix",
            "fx_flanger_enabled", "fx_flanger_rate", "fx_flanger_depth", "fx_flanger_feedback", "fx_flanger_mix",
            "fx_phaser_enabled", "fx_phaser_rate", "fx_phaser_depth", "fx_phaser_feedback", "fx_phaser_mix",
            "fx_drive_enabled", "fx_drive_amount", "fx_drive_tone", "fx_drive_mix", "fx_drive_type" } },
        { "chords", { "chord_enabled", "chord_type" } },
        { "performance",
          { "drift_amount", "pitch_bend_range", "mod_wheel_amount", "glide_time", "drift_enabled", "play_mode",
            "mod_wheel_target" } },
        { "sequencer", sequencer },
        { "master EQ",
          { "master_eq_enabled", "master_eq_hp_freq", "master_eq_low_freq", "master_eq_low_gain", "master_eq_high_freq",
            "master_eq_high_gain", "master_eq_lp_freq" } },
        { "master output", { "master_output" } },
    };
}

class MainPanelSections : public MainPanelTest
{
protected:
    // Only direct children of the panel are searched, and the first match in child order wins. The
    // template type narrows the search and gives access to the control's own methods; the default
    // accepts a child of whatever kind that carries the tooltip.
    template <typename ComponentType = juce::Component>
    ComponentType& byTooltip (const juce::String& tooltip)
    {
        auto* found = findByTooltip<ComponentType> (*panel, tooltip);
        EXPECT_NE (found, nullptr) << tooltip;
        return *found;
    }
};
} // namespace

// Each parameter is thrown to the far end of its range and the controls that changed are counted.
// A result of 0 means nothing is bound to it and 2 means two controls share it, so only 1 passes.
TEST_F (MainPanelSections, EachSectionBindsItsParametersOnceEach)
{
    // Rows: the section, its parameter count as its tables give it.
    const std::map<juce::String, int> counts { { "effects", 29 }, { "chords", 2 },  { "performance", 7 },
                                               { "sequencer", 87 }, { "master EQ", 7 }, { "master output", 1 } };

    for (const auto& section : sectionsAndTheirParameters())
    {
        SCOPED_TRACE (section.name);
        // Checked before the ids themselves, so that an id dropped from the list above shows up as
        // a wrong count instead of silently going untested.
        EXPECT_EQ (section.ids.size(), counts.at (section.name));

        for (const auto& id : section.ids)
            EXPECT_EQ (countControlsMovedBy (*panel, parameter (id)), 1) << id;
    }
}

// Works from the processor's own parameter list, so a newly added parameter fails here until it
// either gets a control or is named as hidden.
TEST_F (MainPanelSections, ThePanelBindsEveryParameterButTheHiddenOnes)
{
    // The global unison group and the legacy LFO amounts have no control; the chord keyboard
    // edits the custom chord notes through the parameter objects.
    juce::StringArray hidden { "unison_enabled", "unison_voices", "unison_detune", "unison_spread", "unison_mix",
                               "lfo_master_filter" };
    for (int n = 1; n <= 4; ++n)
        hidden.add ("lfo_osc" + juce::String (n) + "_tune");
    // With the six names above and the four oscillator tunes, these eleven bring the hidden list
    // to 21.
    for (int n = 1; n <= 11; ++n)
        hidden.add ("chord_note_" + juce::String (n).paddedLeft ('0', 2));

    juce::StringArray unbound;
    int bound = 0;

    for (auto* p : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        // The helper puts the parameter back before it returns, so one pass of the loop does not
        // disturb the next.
        const auto moved = countControlsMovedBy (*panel, *ranged);
        EXPECT_LE (moved, 1) << ranged->getParameterID();
        // A parameter that moves two controls lands in the unbound list as well, besides failing
        // the check above.
        if (moved == 1)
            ++bound;
        else
            unbound.add (ranged->getParameterID());
    }

    // The processor lists its parameters in its own order and the hidden list is grouped by hand,
    // so both are sorted to compare the contents alone. The comparison fails both when a visible
    // parameter loses its control and when a hidden one gains one.
    hidden.sort (false);
    unbound.sort (false);
    EXPECT_EQ (unbound, hidden);
    // The oscillators 36, LFOs 15, filter and amp 19, and the sections above 133.
    EXPECT_EQ (bound, 36 + 15 + 19 + 133);
    // The bound ones come to 203, and 203 + 21 = 224 pins the total number of parameters.
    EXPECT_EQ (bound + hidden.size(), 224);
}

// The component ids are compared as exact strings, so renaming one in the panel has to be matched
// here.
TEST_F (MainPanelSections, ControlsCarryTheirLookAndTexts)
{
    EXPECT_EQ (byTooltip<juce::Button> ("Panic: stops every sounding note at once (stuck notes, held sustain pedal)."
                                        " Effect tails ring out.")
                   .getComponentID(),
               "panicButton");
    EXPECT_EQ (byTooltip<juce::Slider> ("Overall synth output level in decibels").getComponentID(), "masterOutput");
    EXPECT_EQ (byTooltip<juce::Slider> ("Swing delays every second step, up to a triplet feel at 100 %. The little steps"
                                        " show the groove (double-click for straight)")
                   .getComponentID(),
               "swingFader");

    // Step texts and tooltips count from 1 unpadded; the ids pad to two digits.
    auto& firstStep = byTooltip<juce::Button> ("Toggle sequencer step 1");
    EXPECT_EQ (firstStep.getButtonText(), "1");
    EXPECT_EQ (firstStep.getComponentID(), "sequencerStep");
    EXPECT_EQ (byTooltip<juce::ComboBox> ("Scale degree for step 16").getComponentID(), "sequencerCompactValue");
    // The list starts at -2, so the parameter's choice index is the offset plus two: index 2 is no
    // shift and index 4 is +2.
    EXPECT_EQ (byTooltip<juce::ComboBox> ("Octave offset for step 3").getItemText (0), "-2");

    // setValue pumps the message queue before it returns, which is what lets the button be read on
    // the next line.
    setValue (step (1, "enabled"), 1.0f);
    EXPECT_TRUE (firstStep.getToggleState());

    // The default length choice, index 15, shows 16 steps.
    EXPECT_EQ (byTooltip<juce::ComboBox> ("Number of active steps in the pattern").getText(), "16");
    EXPECT_EQ (byTooltip<juce::ComboBox> ("Chord type. Clicking keys below makes a Custom chord.").getNumItems(), 15);

    // The dice are counted by component id because each has its own tooltip. Six matches one die
    // for each of the five step rows and one for the whole pattern.
    int dice = 0;
    for (auto* button : findChildren<juce::Button> (*panel))
        dice += button->getComponentID() == "sequencerDice" ? 1 : 0;
    EXPECT_EQ (dice, 6);
}

// Covers both directions of the knob's text. Reading back has to accept more than the formatter
// writes: "3.2 kHz" with its space and unit gives 3200, and "800" without a k stays 800.
TEST_F (MainPanelSections, EqFrequencyKnobsReadInHertzAndKilohertz)
{
    // The values sit on both sides of each change of format. The format is picked from the
    // unrounded frequency: 999.6 is still below 1000 and reads "1000", while 1000 itself reads
    // "1.0k". Likewise 9999 keeps its decimal as "10.0k", and from 10000 on the decimal is
    // dropped.
    const std::pair<double, const char*> texts[] = { { 20.0, "20" },      { 250.0, "250" },     { 999.6, "1000" },
                                                     { 1000.0, "1.0k" }, { 2500.0, "2.5k" },   { 9999.0, "10.0k" },
                                                     { 10000.0, "10k" }, { 12000.0, "12k" },   { 20000.0, "20k" } };
    for (const auto& [hertz, text] : texts)
        EXPECT_EQ (quillmere::formatEqFrequency (hertz), text) << hertz;

    auto& lowCut = byTooltip<juce::Slider> ("Low cut (high-pass): removes everything below this frequency");
    auto& lowGain = byTooltip<juce::Slider> ("Low bell boost or cut");
    EXPECT_EQ (lowCut.getTextFromValue (lowCut.getValue()), "20");
    // Moving the parameter instead of the slider also shows that the knob follows its parameter
    // before its text is read.
    setValue ("master_eq_high_freq", 2500.0f);
    auto& high = byTooltip<juce::Slider> ("High bell frequency");
    EXPECT_EQ (high.getTextFromValue (high.getValue()), "2.5k");

    // What the box shows, or a user types, reads back in hertz.
    for (const auto& [text, hertz] : { std::pair<const char*, double> { "2.5k", 2500.0 }, { "12k", 12000.0 },
                                       { "800", 800.0 }, { "3.2 kHz", 3200.0 }, { "440 Hz", 440.0 } })
        EXPECT_DOUBLE_EQ (high.getValueFromText (text), hertz) << text;

    // The gains keep the parameter's own text.
    EXPECT_EQ (lowGain.getTextFromValue (3.0), parameter ("master_eq_low_gain").getText (parameter ("master_eq_low_gain").convertTo0to1 (3.0f), 0));
}

// A slider either has a resting value to return to or has the double-click switched off; both
// kinds are listed, so adding or removing a return value on one of these sliders is noticed.
TEST_F (MainPanelSections, DoubleClickReturnsToTheNamedRestingValues)
{
    const struct
    {
        const char* tooltip;
        bool returns;
        // Read only where returns is true; the zeros in the last three rows are fillers.
        double value;
    } cases[] = {
        { "Low cut (high-pass): removes everything below this frequency", true, 20.0 },
        { "Low bell frequency", true, 250.0 },
        { "Low bell boost or cut", true, 0.0 },
        { "High bell frequency", true, 2500.0 },
        { "High cut (low-pass): removes everything above this frequency", true, 20000.0 },
        { "Glide (portamento) time: how long a note takes to slide to the next one, 0 = off (double-click for off)", true, 0.0 },
        { "Velocity for step 4 (drag up/down, double-click resets to 100)", true, 100.0 },
        { "Note length for step 9 as % of the step (double-click resets to 100%)", true, 100.0 },
        { "Overall synth output level in decibels", false, 0.0 },
        { "Reverb room size", false, 0.0 },
        { "Pitch bend range in semitones, up and down", false, 0.0 },
    };

    for (const auto& c : cases)
    {
        auto& slider = byTooltip<juce::Slider> (c.tooltip);
        EXPECT_EQ (slider.isDoubleClickReturnEnabled(), c.returns) << c.tooltip;
        if (c.returns)
        {
            // The small tolerance leaves room for rounding in the slider's range conversion.
            EXPECT_NEAR (slider.getDoubleClickReturnValue(), c.value, 1e-3) << c.tooltip;
        }
    }
}

// Panic has two effects, checked apart: the keyboard state lets go of its keys, and the processor
// is asked to reset through a flag. No audio is processed here, so the test covers the request and
// not its execution.
TEST_F (MainPanelSections, PanicReleasesHeldKeysAndAsksForAReset)
{
    processor->keyboardState.noteOn (1, 60, 1.0f);
    // The second key is on another channel, so a panic that cleared channel 1 alone would fail.
    processor->keyboardState.noteOn (5, 64, 1.0f);
    // Cleared just before the click, so that a flag left over from building the processor cannot
    // pass for the click's own request.
    processor->resetRequested = false;

    click (byTooltip<juce::Button> ("Panic: stops every sounding note at once (stuck notes, held sustain pedal). Effect"
                                    " tails ring out."));

    // The mask has all sixteen channel bits set, so the key must be up on every MIDI channel.
    EXPECT_FALSE (processor->keyboardState.isNoteOnForChannels (0xffff, 60));
    EXPECT_FALSE (processor->keyboardState.isNoteOnForChannels (0xffff, 64));
    EXPECT_TRUE (processor->resetRequested.load());
}

// Every step written by a die has to reach the host as begin, change and end, so that automation
// can record it.
TEST_F (MainPanelSections, EachDieThrowsItsRowAsGestures)
{
    const auto values = [this] (const char* suffix)
    {
        std::vector<float> v;
        for (int n = 1; n <= 16; ++n)
            v.push_back (valueOf (step (n, suffix)));
        return v;
    };

    const auto pitchesBefore = values ("pitch");
    const auto octavesBefore = values ("octave");
    // Created after the starting values are read and before the first click, so it sees the whole
    // throw.
    GestureRecorder host (*processor);

    // Sixteen draws from 12 choices are all the same with a chance of 12^-15.
    click (byTooltip<juce::Button> ("Randomize all step pitches within the selected scale"));
    EXPECT_EQ (host.gestureIds().size(), 16);
    EXPECT_TRUE (host.everyChangeIsInsideItsGesture());
    EXPECT_NE (values ("pitch"), pitchesBefore);
    // The octave row stands in for the rows a pitch die must leave alone; the other dice rows are
    // checked one by one in the dice tests.
    EXPECT_EQ (values ("octave"), octavesBefore);

    // Without this the sixteen pitch gestures would be counted again in the next check.
    host.events.clear();
    click (byTooltip<juce::Button> ("Randomize the complete pattern: active steps, pitch, octave, velocity, and note length"));
    // Five values for sixteen steps make 80 gestures. It is a lower bound because a throw that
    // leaves all steps off adds one more to switch step 1 back on, giving 81.
    EXPECT_GE (host.gestureIds().size(), 80);

    // The bound controls follow the throw.
    EXPECT_EQ (byTooltip<juce::ComboBox> ("Scale degree for step 5").getSelectedItemIndex(), (int) valueOf (step (5, "pitch")));
}

// The result ids used here: 100 plus the skin index picks a skin, 200 and 201 switch the CPU mode
// off and on, 600 asks for an update check and 601 flips the automatic check.
TEST_F (MainPanelSections, SettingsChoicesActOnTheInstrumentAndTheSettingsFile)
{
    std::vector<int> skinsChosen;
    int updateChecks = 0;
    // The panel only reports the chosen index; saving and applying the skin is left to whoever
    // sets this callback.
    panel->onSkinChosen = [&] (int index) { skinsChosen.push_back (index); };
    panel->onCheckForUpdates = [&] { ++updateChecks; };

    panel->handleSettingsMenuResult (201);
    EXPECT_TRUE (processor->cpuFriendlyMode.load());
    // The mode lives in two places, the flag and a property of the parameter state, and both have
    // to change together or a saved state would disagree with the running instrument.
    EXPECT_TRUE ((bool) processor->parameters.state.getProperty (quillmere::stateProperties::cpuFriendly));
    panel->handleSettingsMenuResult (200);
    EXPECT_FALSE (processor->cpuFriendlyMode.load());
    EXPECT_FALSE ((bool) processor->parameters.state.getProperty (quillmere::stateProperties::cpuFriendly));

    // The skin already in force is still handed on.
    quillmere::applySkin (3, false);
    panel->handleSettingsMenuResult (103);
    panel->handleSettingsMenuResult (106);
    EXPECT_EQ (skinsChosen, (std::vector<int> { 3, 6 }));

    panel->handleSettingsMenuResult (600);
    EXPECT_EQ (updateChecks, 1);

    // The first flip writes "0", so the check counts as on while nothing has been stored. The
    // fallback "missing" tells an unwritten setting from a written one.
    panel->handleSettingsMenuResult (601);
    EXPECT_EQ (quillmere::readSetting ("autoUpdateCheck", "missing"), "0");
    panel->handleSettingsMenuResult (601);
    EXPECT_EQ (quillmere::readSetting ("autoUpdateCheck", "missing"), "1");

    // A dismissed menu, the version line and unknown ids do nothing.
    const auto settingsBefore = userData.getSettingsFile().loadFileAsString();
    // The numbers lie just past the valid ranges: 106 is accepted above as skin 6 while 107 is
    // not, 99 is below the first skin and 202 is above the CPU choices.
    for (int id : { 0, quillmere::settingsMenu::versionLine, 107, 99, 202 })
        panel->handleSettingsMenuResult (id);
    EXPECT_EQ (userData.getSettingsFile().loadFileAsString(), settingsBefore);
    EXPECT_EQ (skinsChosen.size(), 2u);
    EXPECT_EQ (updateChecks, 1);
    EXPECT_FALSE (processor->cpuFriendlyMode.load());
}

// The fixture's panel stands alone and has neither callback set, so both choices must cope with an
// empty function.
TEST_F (MainPanelSections, SkinAndUpdateChoicesWithoutAnEditorDoNothing)
{
    quillmere::applySkin (4, false);
    const auto settingsBefore = userData.getSettingsFile().loadFileAsString();

    panel->handleSettingsMenuResult (102);
    panel->handleSettingsMenuResult (600);
    // Lets queued work run first, so that a change made late would still be caught below.
    pumpPendingMessages();

    EXPECT_EQ (SkinPalette::currentSkinIndex, 4);
    EXPECT_EQ (userData.getSettingsFile().loadFileAsString(), settingsBefore);
}

TEST_F (MainPanelSections, OpenPresetFolderHandsThePresetsFolderToTheFileBrowser)
{
    // Has to exist before the choice is made, since it receives the launch in place of the real
    // file browser.
    FakeXdgOpen opener;
    panel->handleSettingsMenuResult (501);
    // Comparing with a one-element array also proves that the path arrives as a single argument,
    // whole even if it contains spaces.
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray (presetsFolder().getFullPathName()));
}

TEST_F (MainPanelSections, ThePackChooserStartsInTheProfilesDownloadsFolder)
{
    // On Linux the profile folder is the home folder.
    EXPECT_EQ (quillmere::getPackChooserFolder(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads"));
}

TEST_F (MainPanelSections, TheGearOpensTheMenuOnScreenAndADismissedMenuChangesNothing)
{
    // A popup menu is placed relative to its target on the screen, so the panel is made visible
    // and given a window of its own first.
    panel->setVisible (true);
    panel->addToDesktop (0);
    int updateChecks = 0;
    panel->onCheckForUpdates = [&] { ++updateChecks; };

    // The click itself, without the button's queued click message: the framework closes a menu
    // of a program that has no focus, as a headless one has not, at its next tick.
    auto& gear = byTooltip<juce::Button> ("Settings: skin and CPU mode");
    gear.onClick();
    // Returns true only if a menu was open, which proves that the gear really showed one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // The menu delivers its result through the message loop, so the checks have to wait for it.
    pumpMessages (100);
    EXPECT_EQ (updateChecks, 0);
    EXPECT_FALSE (processor->cpuFriendlyMode.load());

    // A menu that answers after its panel is gone does nothing.
    gear.onClick();
    // Destroys the panel, and the gear with it, while the menu is still open; the gear reference
    // must not be used after this. The fixture's own reset later finds an empty pointer and does
    // nothing.
    panel.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (100);
}

// Uses a real editor, because the editor supplies the callback that saves the skin and replaces
// the panel.
TEST_F (MainPanelSections, ChoosingASkinSavesItAndRebuildsThePanelsLater)
{
    quillmere::applySkin (4, false);
    QuillmereSynthAudioProcessorEditor editor (*processor);
    auto* before = editor.getMainPanel();
    ASSERT_NE (before, nullptr);
    // Marks the old panel. Comparing addresses would not do, since the new panel may be allocated
    // where the old one was.
    before->getProperties().set ("built before the choice", true);

    // The choice is handled by the panel the rebuild deletes: the rebuild waits for the queue.
    before->handleSettingsMenuResult (105);
    EXPECT_EQ (quillmere::readSetting ("skin", {}), "Purple");
    EXPECT_EQ (SkinPalette::currentSkinIndex, 5);
    // Still the same panel, as deleting it here would pull it away from under its own running
    // method.
    EXPECT_EQ (editor.getMainPanel(), before);

    // The rebuild happens in here, so the pointer to the old panel must not be followed afterwards
    // and the new one is fetched again.
    pumpPendingMessages();
    auto* after = editor.getMainPanel();
    ASSERT_NE (after, nullptr);
    EXPECT_FALSE (after->getProperties().contains ("built before the choice"));
    EXPECT_EQ (quillmere::settingsMenu::readTicks (*processor).currentSkinIndex, 5);

    // The new panel took the new skin's colours.
    int titles = 0;
    for (auto* label : findChildren<juce::Label> (*after))
    {
        if (label->getText() == "PERFORMANCE")
        {
            ++titles;
            EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (quillmere::getSkin (5).accent));
        }
    }
    // Keeps the loop from passing without having compared a single label.
    EXPECT_EQ (titles, 1);
}
