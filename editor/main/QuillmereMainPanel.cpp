/*
 * Builds the main panel and supplies the helpers that its section builders use to set up controls.
 * The constructor loads the logo, installs the look-and-feel, then adds titles and sections in
 * turn, and ends with the preset list and the size. The usual helper styles a control, ties it to
 * a processor parameter through an attachment and makes it visible; the order matters, because an
 * attachment writes to its control as soon as it is created. Controls are handed a pointer to the
 * panel's own lookAndFeel member, so the destructor takes it back from the whole component tree.
 */
#include "editor/main/QuillmereMainPanel.h"

#include "editor/paint/PaintHelpers.h"
#include "editor/look/Skins.h"
#include "editor/look/ControlStyling.h"
#include "editor/look/EditorFont.h"
#include "editor/main/QuillmereChordKeyboard.h"
#include "engine/ParameterTexts.h"
#include "engine/QuillmereSynthAudioProcessor.h"

// The panel keeps a reference to the processor and binds its controls to the processor's
// parameters, so the processor must outlive the panel.
QuillmereMainPanel::QuillmereMainPanel (QuillmereSynthAudioProcessor& processorToUse)
    : processor (processorToUse),
      outputMeter (&processorToUse.outputPeakDb, &processorToUse.outputClipped),
      eqGraph (processorToUse),
      oscilloscope (processorToUse),
      presetLibrary (processorToUse)
{
    // The look-and-feel gets its logo before it is installed, and it is installed before any child
    // is added, so children without one of their own inherit it from the start.
    logoImage = quillmere::loadMakerLogo();
    lookAndFeel.setLogoImage (logoImage);
    setLookAndFeel (&lookAndFeel);
    // A logo that could not be decoded is a null image, and makeTintedLogo answers that with
    // another null image.
    tintedLogoImage = quillmere::makeTintedLogo (logoImage);

    buildPresetBar();

    addTitle (effectsTitle, "EFFECTS", 13.0f, quillmere::colours::creamText);
    addTitle (lfoTitle, "LFO", 12.0f, SkinPalette::accent4);
    addTitle (filterAmpTitle, "FILTER & AMP", 12.0f, SkinPalette::accent4);
    addTitle (filterEnvelopeTitle, "FILTER ENVELOPE", 9.0f, SkinPalette::accent4);
    addTitle (ampEnvelopeTitle, "AMP ENVELOPE", 9.0f, SkinPalette::accent);

    buildOscillatorSection();

    addTitle (scopeTitle, "SCOPE", 13.0f, quillmere::colours::creamText);
    addAndMakeVisible (oscilloscope);
    addTitle (oscillatorsTitle, "OSCILLATORS", 13.0f, quillmere::colours::creamText);

    addTitle (chordsTitle, "CHORDS", 13.0f, quillmere::colours::creamText);
    buildChordSection();

    buildEffectsSection();
    buildLfoSection();
    buildFilterAndAmpSection();
    buildPerformanceSection();
    buildMasterSection();
    buildSequencerSection();

    // Installing comes before refreshing, so the list is read from a library that already has the
    // factory presets. The empty File passes no preset to select.
    presetLibrary.installFactoryPresets();
    refreshPresetList ({});

    // A change of size calls resized() at once, so this stays last, when the children exist.
    setSize (1180, 894);
}

// The clean-up happens in the body because the members still exist here. Afterwards they are
// destroyed in reverse order of declaration, and outputMeter, eqGraph, oscilloscope and
// scopeTitle, declared before lookAndFeel, outlive it.
QuillmereMainPanel::~QuillmereMainPanel()
{
    // Deleting a modal window cancels its modal state; its callback then finds no panel.
    delete saveDialog.getComponent();
    detachLookAndFeel();
}

// Visits the tree recursively, parent before children. The lambda captures itself by reference,
// which works because it is called only while this function is running.
void QuillmereMainPanel::detachLookAndFeel()
{
    // Every component that was given the panel's look-and-feel lets go of it before the members
    // go, the panel itself included. For a child that only inherits it the call changes nothing.
    std::function<void (juce::Component&)> detach = [&detach, this] (juce::Component& component)
    {
        // getLookAndFeel() climbs to the parent when a component has none of its own. As parents
        // are cleared first, a match on a child means that it holds the pointer itself.
        if (&component.getLookAndFeel() == &lookAndFeel)
            component.setLookAndFeel (nullptr);

        // The children are read after the call above, since a change of look-and-feel makes some
        // components, such as a slider with a text box, replace their own children.
        for (auto* child : component.getChildren())
            detach (*child);
    };

    detach (*this);
}

//==============================================================================
// Construction patterns.

void QuillmereMainPanel::addTitle (juce::Label& title, const juce::String& text, float height, juce::Colour colour,
                                   juce::Justification justification)
{
    title.setText (text, juce::dontSendNotification);
    title.setJustificationType (justification);
    title.setFont (quillmere::editorFont (height));
    // The colour is stored in the label, so a title given a skin accent keeps it until the panel
    // is rebuilt.
    title.setColour (juce::Label::textColourId, colour);
    addAndMakeVisible (title);
}

// With visible false the caption still becomes a child, but stays hidden until something calls
// setVisible on it.
void QuillmereMainPanel::addCaption (juce::Label& caption, const juce::String& text, float height, bool visible)
{
    caption.setText (text, juce::dontSendNotification);
    quillmere::styleCaption (caption, height);

    if (visible)
        addAndMakeVisible (caption);
    else
        addChildComponent (caption);
}

void QuillmereMainPanel::addKnob (juce::Slider& knob, std::unique_ptr<SliderAttachment>& attachment,
                                  const juce::String& parameterId, int textBoxWidth, int textBoxHeight, int decimals,
                                  juce::Colour colour, const juce::String& tooltip)
{
    // Styling precedes binding, because bindSlider may format the value again and then relies on
    // the decimals set here.
    quillmere::styleKnob (knob, lookAndFeel, textBoxWidth, textBoxHeight, decimals, colour);
    knob.setTooltip (tooltip);
    bindSlider (knob, attachment, parameterId);
    addAndMakeVisible (knob);
}

void QuillmereMainPanel::bindSlider (juce::Slider& slider, std::unique_ptr<SliderAttachment>& attachment,
                                     const juce::String& parameterId)
{
    // Creating the attachment sets the slider's range and value from the parameter and installs
    // its text functions, so anything meant to override those has to follow.
    attachment = std::make_unique<SliderAttachment> (processor.parameters, parameterId, slider);

    // The attachment shows the parameter's own text; where that is only the framework's default
    // (the interval's decimals), the control's own decimal places hold instead. Typed text is still
    // read by the parameter.
    if (const auto* parameter = processor.parameters.getParameter (parameterId);
        parameter != nullptr && ! quillmere::usesOwnValueText (*parameter))
    {
        slider.textFromValueFunction = nullptr;
        // Clearing the function does not redraw the text already shown, so the slider is asked to
        // format its value again.
        slider.updateText();
    }

    // The framework's attachment makes every slider return to its default on a double-click; only
    // the controls that name a resting value get one, set after binding.
    slider.setDoubleClickReturnValue (false, 0.0);
}

void QuillmereMainPanel::addPowerToggle (juce::ToggleButton& toggle, std::unique_ptr<ButtonAttachment>& attachment,
                                         const juce::String& parameterId, const juce::String& text,
                                         const juce::String& tooltip, juce::Colour lampColour)
{
    quillmere::stylePowerButton (toggle, lookAndFeel, text, tooltip);
    // Set after stylePowerButton so that the caller's lamp colour has the last word.
    toggle.setColour (juce::ToggleButton::tickColourId, lampColour);
    attachment = std::make_unique<ButtonAttachment> (processor.parameters, parameterId, toggle);
    addAndMakeVisible (toggle);
}

void QuillmereMainPanel::styleCombo (juce::ComboBox& box, const juce::String& tooltip, juce::Colour arrowColour)
{
    box.setTooltip (tooltip);
    box.setColour (juce::ComboBox::backgroundColourId, quillmere::colours::controlBackground);
    box.setColour (juce::ComboBox::outlineColourId, quillmere::colours::controlOutline);
    box.setColour (juce::ComboBox::arrowColourId, arrowColour);
    box.setColour (juce::ComboBox::textColourId, quillmere::colours::creamText);
    // The box holds the pointer itself instead of inheriting it, which is why detachLookAndFeel
    // has to reach it.
    box.setLookAndFeel (&lookAndFeel);
}

void QuillmereMainPanel::addCombo (juce::ComboBox& box, std::unique_ptr<ComboBoxAttachment>& attachment,
                                   const juce::String& parameterId, const juce::StringArray& items,
                                   const juce::String& tooltip, juce::Colour arrowColour)
{
    // An empty list leaves the box as it is, so the caller must have filled it already. The items
    // have to be there before the attachment, which selects one by position at once. Ids start at
    // 1 because a ComboBox uses 0 for no selection.
    if (! items.isEmpty())
        box.addItemList (items, 1);

    styleCombo (box, tooltip, arrowColour);
    attachment = std::make_unique<ComboBoxAttachment> (processor.parameters, parameterId, box);
    addAndMakeVisible (box);
}

void QuillmereMainPanel::addLabelledKnob (juce::Slider& knob, juce::Label& caption,
                                          std::unique_ptr<SliderAttachment>& attachment, juce::Colour colour,
                                          const juce::String& parameterIdPrefix, const juce::String& suffix,
                                          const juce::String& captionText, const juce::String& tooltip)
{
    quillmere::styleKnob (knob, lookAndFeel, 48, 14, 0, colour);
    knob.setTooltip (tooltip);
    // Prefix and suffix are joined without a separator, so one of them must carry it.
    bindSlider (knob, attachment, parameterIdPrefix + suffix);
    // Must follow bindSlider, which switches the double-click return off; a double-click now sets
    // 0.
    knob.setDoubleClickReturnValue (true, 0.0);
    addAndMakeVisible (knob);
    addCaption (caption, captionText, 10.0f, false);
}

void QuillmereMainPanel::addSmallKnob (juce::Slider& knob, juce::Label& caption,
                                       std::unique_ptr<SliderAttachment>& attachment, const juce::String& parameterId,
                                       const juce::String& captionText, const juce::String& tooltip)
{
    addKnob (knob, attachment, parameterId, 40, 12, 0, SkinPalette::accent4, tooltip);
    // addKnob has gone through bindSlider, so the return to 0 is set again here.
    knob.setDoubleClickReturnValue (true, 0.0);
    addCaption (caption, captionText, 8.0f);
}

void QuillmereMainPanel::addAnalogToggle (juce::TextButton& button, std::unique_ptr<ButtonAttachment>& attachment,
                                          const juce::String& parameterId, juce::Colour colour,
                                          const juce::String& tooltipPrefix)
{
    button.setComponentID ("analogToggle");
    // A TextButton does not change state on a click by default; without this the attachment would
    // never see a new value to send.
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, colour);
    button.setTooltip (tooltipPrefix
                       + " shape. Off: straight lines (the original). On: analog curves, a punchy rounded attack and"
                         " natural, exponential decay and release.");
    button.setLookAndFeel (&lookAndFeel);
    attachment = std::make_unique<ButtonAttachment> (processor.parameters, parameterId, button);
    addAndMakeVisible (button);
}

// Makes no attachment. A caller that binds the box does so after this call, once the items are in.
void QuillmereMainPanel::addCompactCombo (juce::ComboBox& box, const juce::StringArray& items, const juce::String& tooltip)
{
    box.addItemList (items, 1);
    box.setJustificationType (juce::Justification::centred);
    styleCombo (box, tooltip, SkinPalette::accent);
    addAndMakeVisible (box);
}

// Only prepares the label: it is not added to the panel here and stays unseen until it is.
void QuillmereMainPanel::addSequencerCaption (juce::Label& caption, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setFont (quillmere::editorFont (7.5f));
    caption.setColour (juce::Label::textColourId, quillmere::colours::captionText);
}

// Leaves the bar unbound, so its range is still the slider's default until an attachment sets it.
void QuillmereMainPanel::addStepBar (juce::Slider& bar, juce::Colour colour, const juce::String& tooltip)
{
    bar.setComponentID ("sequencerBar");
    bar.setSliderStyle (juce::Slider::LinearBarVertical);
    bar.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    bar.setColour (juce::Slider::backgroundColourId, quillmere::colours::controlBackground);
    bar.setColour (juce::Slider::trackColourId, colour);
    bar.setTooltip (tooltip);
    bar.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (bar);
}
