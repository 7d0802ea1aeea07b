/*
 * These tests drive the main panel's controls and the processor's parameters against each other: a
 * parameter change must show in its control, and a user action must reach its parameter. Controls
 * are found by tooltip or component ID in the panel the fixture supplies, then moved by simulated
 * drags, clicks and selections, while a GestureRecorder notes the gestures the processor's
 * parameters report. Other tests cover the layout, the order of menu items, double-click values,
 * captions and knob texts. Combo box item IDs start at 1 and choice values at 0, so an expected
 * choice is one less than the ID selected.
 */
#include "MainPanelTestSupport.h"

#include <algorithm>
#include <map>

namespace
{
using namespace quillmere::test;

// The parameters of the oscillator, LFO and filter-and-amp sections.
juce::StringArray parametersOfTheseSections()
{
    juce::StringArray ids;

    for (int n = 1; n <= 4; ++n)
        for (auto* suffix : { "enabled", "wave", "octave", "semitone", "detune", "volume", "pan", "fm", "unison" })
            ids.add ("osc" + juce::String (n) + "_" + suffix);

    // LFO 1 is listed by hand because its first three IDs carry no number while its target and
    // depth do, so the loop for LFO 2 and 3 cannot build them.
    ids.addArray ({ "lfo_enabled", "lfo_wave", "lfo_rate", "lfo1_target", "lfo1_depth" });

    for (int n = 2; n <= 3; ++n)
        for (auto* suffix : { "enabled", "wave", "rate", "target", "depth" })
            ids.add ("lfo" + juce::String (n) + "_" + suffix);

    for (auto* suffix : { "enabled", "mode", "character", "cutoff", "resonance", "env_amount", "attack", "decay",
                          "sustain", "release", "drive", "keytrack", "velocity", "env_analog" })
        ids.add ("master_filter_" + juce::String (suffix));

    for (auto* suffix : { "env_analog", "attack", "decay", "sustain", "release" })
        ids.add ("master_amp_" + juce::String (suffix));

    return ids;
}

// Matching only the start lets a test name a control without repeating its whole tooltip. The
// first match in the order of findChildren wins, and null means none matched, so callers assert
// before using the result.
juce::Slider* findSliderByTooltipStart (juce::Component& panel, const char* start)
{
    for (auto* slider : findChildren<juce::Slider> (panel))
        if (slider->getTooltip().startsWith (start))
            return slider;

    return nullptr;
}

class MainPanelControls : public MainPanelTest
{
};
} // namespace

TEST_F (MainPanelControls, EveryChildSitsInsideItsSection)
{
    // The wells of the section boxes, widened by their 4-unit wooden bezels, and the title strip.
    const juce::Rectangle<int> sections[] = {
        { 0, 0, 1180, 46 },      // preset bar
        { 8, 48, 520, 300 },     // oscillators
        { 532, 48, 156, 300 },   // scope
        { 692, 48, 226, 300 },   // LFO
        { 922, 48, 250, 604 },   // effects
        { 8, 352, 338, 300 },    // chords
        { 350, 352, 338, 300 },  // filter and amp
        { 692, 352, 226, 300 },  // performance
        { 8, 656, 680, 232 },    // sequencer
        { 692, 656, 296, 232 },  // master EQ
        { 992, 656, 180, 232 },  // master output
    };

    ASSERT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1180, 894));
    // With no children the loop below would pass without checking anything.
    ASSERT_FALSE (panel->getChildren().isEmpty());

    for (auto* child : panel->getChildren())
    {
        const auto bounds = child->getBounds();
        // A child must lie wholly within one rectangle, so one that straddles two sections fails.
        // The test for empty bounds is needed as well: a child that was never laid out sits at 0,
        // 0 with no size, which the preset bar's rectangle would accept.
        const auto inside = std::any_of (std::begin (sections), std::end (sections),
                                         [&] (const juce::Rectangle<int>& section) { return section.contains (bounds); });
        EXPECT_TRUE (inside && ! bounds.isEmpty()) << child->getComponentID() << " " << child->getName() << " at "
                                                   << bounds.toString();
    }

    // Laying out again moves nothing.
    std::vector<juce::Rectangle<int>> before;

    for (auto* child : panel->getChildren())
        before.push_back (child->getBounds());

    panel->resized();

    // Children are compared by position in the child list, so this also relies on resized()
    // leaving their order alone.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (panel->getChildComponent ((int) i)->getBounds(), before[i]);
}

TEST_F (MainPanelControls, EveryParameterIsBoundAtMostOnceAndTheseSectionsBindTheirs)
{
    const auto ownIds = parametersOfTheseSections();
    // Four oscillators with 9 IDs each, 5 for each of three LFOs, 14 for the filter and 5 for the
    // amp make 70. An ID dropped from the lists above shows up here.
    ASSERT_EQ (ownIds.size(), 4 * 9 + 15 + 14 + 5);

    for (auto* p : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        // A listed parameter must move exactly one control. Any other may have none, but two
        // controls on one parameter are an error wherever they sit.
        const auto moved = countControlsMovedBy (*panel, *ranged);

        if (ownIds.contains (id))
            EXPECT_EQ (moved, 1) << id;
        else
            EXPECT_LE (moved, 1) << id;
    }
}

TEST_F (MainPanelControls, ControlsFollowTheParametersAndMoveThemInOneGesture)
{
    auto* level = findByTooltip<juce::Slider> (*panel, "Oscillator 1 level in decibels");
    auto* rate = findByTooltip<juce::Slider> (*panel, "LFO 2 speed from 0.05 to 20 Hz");
    auto* power = findByTooltip<juce::Button> (*panel, "Turn oscillator 2 on or off");
    ASSERT_NE (level, nullptr);
    ASSERT_NE (rate, nullptr);
    ASSERT_NE (power, nullptr);

    // From the parameter to the control, as host automation or a preset load would.
    setValue ("osc1_volume", -12.0f);
    EXPECT_NEAR (level->getValue(), -12.0, 1e-3);
    setValue ("lfo2_rate", 3.0f);
    EXPECT_NEAR (rate->getValue(), 3.0, 1e-3);
    setValue ("osc2_enabled", 0.0f);
    EXPECT_FALSE (power->getToggleState());

    juce::ComboBox* waveBox = nullptr;

    // Several boxes may have a tooltip that starts this way. The null check keeps the first one
    // found, which the lines below rely on being oscillator 1's.
    for (auto* box : findChildren<juce::ComboBox> (*panel))
        if (box->getTooltip().startsWith ("Waveform:") && waveBox == nullptr)
            waveBox = box;

    ASSERT_NE (waveBox, nullptr);
    setValue ("osc1_wave", 2.0f);
    EXPECT_EQ (waveBox->getSelectedId(), 3);

    // A restored host state and a preset load move the controls the same way.
    juce::MemoryBlock state;
    // The state is captured while osc1_volume is -12, so restoring it must undo the -30 set on the
    // next line. The message queue is pumped before the slider is read, so an update that arrives
    // as a message counts too.
    processor->getStateInformation (state);
    setValue ("osc1_volume", -30.0f);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    quillmere::test::pumpPendingMessages();
    EXPECT_NEAR (level->getValue(), -12.0, 1e-3);

    juce::XmlElement preset ("QUILLMERE_PRESET");
    preset.setAttribute ("name", "Quiet");
    preset.setAttribute ("category", "Other");
    preset.createNewChildElement ("PARAMETERS")->createNewChildElement ("PARAM")->setAttribute ("id", "osc1_volume");
    preset.getChildByName ("PARAMETERS")->getChildByName ("PARAM")->setAttribute ("value", -24.0);
    ASSERT_TRUE (processor->applyPresetXml (preset));
    quillmere::test::pumpPendingMessages();
    EXPECT_NEAR (level->getValue(), -24.0, 1e-3);
    // The preset does not mention osc2_enabled, so the button is compared with whatever the
    // parameter now holds and not with a fixed value.
    EXPECT_EQ (power->getToggleState(), valueOf ("osc2_enabled") > 0.5f);
    // The preset load left other values, and the actions below need known starting points: the
    // drag must end above -12 dB, and the click must turn 0 into 1.
    setValue ("osc1_volume", -12.0f);
    setValue ("osc2_enabled", 0.0f);

    // From the control to the parameter, each user action one gesture.
    {
        // The recorder is made after the values are set and lives only in this block, so it hears
        // a single user action. The drag goes 40 units up, since y grows downwards, and up raises
        // the level.
        GestureRecorder gestures (*processor);
        drag (*level, { 0.0f, -40.0f });
        EXPECT_TRUE (isOneCompleteGesture (gestures, "osc1_volume"));
        EXPECT_GT (valueOf ("osc1_volume"), -12.0f);
        EXPECT_NEAR (level->getValue(), valueOf ("osc1_volume"), 1e-3);
    }
    {
        GestureRecorder gestures (*processor);
        drag (*rate, { 30.0f, 0.0f });
        EXPECT_TRUE (isOneCompleteGesture (gestures, "lfo2_rate"));
        EXPECT_NE (valueOf ("lfo2_rate"), 3.0f);
        EXPECT_NEAR (rate->getValue(), valueOf ("lfo2_rate"), 1e-3);
    }
    {
        GestureRecorder gestures (*processor);
        click (*power);
        EXPECT_TRUE (isOneCompleteGesture (gestures, "osc2_enabled"));
        EXPECT_EQ (valueOf ("osc2_enabled"), 1.0f);
    }
    {
        GestureRecorder gestures (*processor);
        // Item ID 4 is choice 3. The synchronous notification makes the box pass on its change
        // before the checks run; an asynchronous one would arrive too late.
        waveBox->setSelectedId (4, juce::sendNotificationSync);
        EXPECT_TRUE (isOneCompleteGesture (gestures, "osc1_wave"));
        EXPECT_EQ (valueOf ("osc1_wave"), 3.0f);
    }
}

TEST_F (MainPanelControls, FilterBoxShowsCharacterAndModeAsOneMenu)
{
    juce::ComboBox* box = nullptr;

    for (auto* candidate : findChildren<juce::ComboBox> (*panel))
        if (candidate->getComponentID() == "filterIcon")
            box = candidate;

    ASSERT_NE (box, nullptr);
    // Four characters with six modes each make 24 items, ordered by character and then by mode.
    // The item ID is therefore 1 + 6 x character + mode, and item index 6 is the first mode of the
    // second character.
    EXPECT_EQ (box->getNumItems(), 24);
    EXPECT_EQ (box->getText(), "LP 24 dB");
    EXPECT_EQ (box->getItemText (6), "Ladder HP 12");
    EXPECT_EQ (box->getItemText (23), "Vintage BP 24");

    {
        // The mode is already LP 24, so only the character changes, in a gesture of its own.
        GestureRecorder gestures (*processor);
        // ID 10 is 1 + 6 x 1 + 3, so character 1 and mode 3.
        box->setSelectedId (10, juce::sendNotificationSync);
        EXPECT_EQ (valueOf ("master_filter_mode"), 3.0f);
        EXPECT_EQ (valueOf ("master_filter_character"), 1.0f);
        EXPECT_TRUE (isOneCompleteGesture (gestures, "master_filter_character"));
    }
    {
        GestureRecorder gestures (*processor);
        // ID 17 is 1 + 6 x 2 + 4, so character 2 and mode 4. Both values differ from the ones
        // before, which gives two gestures, the mode first.
        box->setSelectedId (13 + 4, juce::sendNotificationSync); // Acid BP 12
        EXPECT_EQ (valueOf ("master_filter_mode"), 4.0f);
        EXPECT_EQ (valueOf ("master_filter_character"), 2.0f);
        EXPECT_EQ (gestures.gestureIds(), juce::StringArray ({ "master_filter_mode", "master_filter_character" }));
        EXPECT_TRUE (gestures.everyChangeIsInsideItsGesture());
    }

    // A change of the character alone, as from a preset, keeps the mode and starts no gesture.
    GestureRecorder gestures (*processor);
    // Updating the box must not write back to the parameters; a gesture recorded here would mean
    // that the refresh was taken for a user's choice.
    setValue ("master_filter_character", 3.0f);
    EXPECT_EQ (box->getText(), "Vintage BP 12");
    EXPECT_TRUE (gestures.gestureIds().isEmpty());
    EXPECT_EQ (valueOf ("master_filter_mode"), 4.0f);
}

TEST_F (MainPanelControls, LfoDestinationItemsFollowTheChoiceOrder)
{
    juce::ComboBox* target = nullptr;

    for (auto* box : findChildren<juce::ComboBox> (*panel))
        if (box->getTooltip().startsWith ("Choose the single destination modulated by LFO 3"))
            target = box;

    ASSERT_NE (target, nullptr);
    EXPECT_EQ (target->getNumItems(), 20);
    EXPECT_EQ (target->getItemText (2), "Filter Res");
    EXPECT_EQ (target->getItemText (10), "OSC 3 FM");

    // Item index 10 has ID 11 and must set choice 10. Comparing the parameter's own text as well
    // proves that menu and parameter agree on the name behind that number, not just on the count.
    target->setSelectedId (11, juce::sendNotificationSync);
    EXPECT_EQ (valueOf ("lfo3_target"), 10.0f);
    EXPECT_EQ (parameter ("lfo3_target").getCurrentValueAsText(), "OSC 3 FM");
}

TEST_F (MainPanelControls, DoubleClickReturnsOnlyWhereTheControlHasARestingValue)
{
    struct Case
    {
        const char* tooltipStart;
        bool returns;
    };

    const Case cases[] = {
        { "Oscillator 2 pan", true },   { "Oscillator 3 FM", true },  { "Oscillator 4 unison", true },
        { "Fat:", true },               { "Key tracking:", true },    { "Velocity to cutoff:", true },
        { "Filter cutoff", false },     { "Filter resonance", false }, { "Octave", false },
        { "Master amplitude envelope A", false }, { "LFO 1 speed", false },
    };

    for (const auto& c : cases)
    {
        auto* found = findSliderByTooltipStart (*panel, c.tooltipStart);
        ASSERT_NE (found, nullptr) << c.tooltipStart;
        EXPECT_EQ (found->isDoubleClickReturnEnabled(), c.returns) << c.tooltipStart;

        // The return value matters only where double-click is enabled, and for those sliders it is
        // 0 in the slider's own units.
        if (c.returns)
        {
            EXPECT_EQ (found->getDoubleClickReturnValue(), 0.0) << c.tooltipStart;
        }
    }
}

TEST_F (MainPanelControls, OnlyTheFirstOscillatorRowShowsItsCaptions)
{
    std::map<juce::String, int> visibleCaptions;

    // Captions are picked by their height of 64 within their parent. Counting them by text makes a
    // caption shown twice fail, and comparing whole maps makes any other visible label at that
    // height fail too.
    for (auto* label : findChildren<juce::Label> (*panel))
        if (label->getY() == 64 && label->isVisible())
            ++visibleCaptions[label->getText()];

    const std::map<juce::String, int> expected { { "OCT", 1 }, { "SEMI", 1 }, { "DET", 1 }, { "LEVEL", 1 },
                                                 { "PAN", 1 }, { "FM", 1 },   { "UNI", 1 } };
    EXPECT_EQ (visibleCaptions, expected);
}

TEST_F (MainPanelControls, KnobsKeepTheParametersOwnTextsAndOtherwiseShowTheirDecimals)
{
    struct Case
    {
        const char* tooltipStart;
        double value;
        const char* text;
    };

    // Pan, whole numbers and milliseconds are the parameters' own texts; the rest would read with
    // the interval's decimals ("0.750", "4.50") without the knob's own.
    const Case cases[] = {
        { "Oscillator 2 pan", 37.0, "37R" },    { "Oscillator 3 pan", -12.0, "12L" },
        { "Oscillator 3 FM", 42.4, "42" },      { "Glide", 120.0, "120 ms" },
        { "Reverb room size", 0.75, "0.75" },   { "Reverb decay time", 4.5, "4.5" },
        { "Ping pong:", 0.6, "0.60" },          { "Filter cutoff", 1200.0, "1200" },
    };

    for (const auto& c : cases)
    {
        auto* found = findSliderByTooltipStart (*panel, c.tooltipStart);
        ASSERT_NE (found, nullptr) << c.tooltipStart;
        EXPECT_EQ (found->getTextFromValue (c.value), c.text) << c.tooltipStart;
        // The text must survive being typed back in. Texts are compared, not values, because
        // formatting may round: 42.4 shows as "42", which reads back as 42 and shows as "42"
        // again.
        EXPECT_EQ (found->getTextFromValue (found->getValueFromText (c.text)), c.text) << c.tooltipStart;

        // The first check formats the raw number. Here the value goes through the slider, which
        // fits it to its range and interval, and the stored result must still read the same.
        found->setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (found->getTextFromValue (found->getValue()), c.text) << c.tooltipStart;
    }
}
