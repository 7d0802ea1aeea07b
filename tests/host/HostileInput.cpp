/*
 * Hands the built plug-in damaged states, false sizes, NaN values and unannounced block lengths,
 * and checks that it keeps rendering finite samples and saving a usable state. Each check creates
 * its own instances and reports through check(), so a failure in one leaves the others to run.
 * Most work on the component's state: it is unwrapped from the host's XML, cut into the
 * processor's block and the wrapper's trailer, changed in one of them, joined again and sent back.
 * The block's length field and the trailer's size field, counted from the end, must therefore
 * match the layout that the helpers assume.
 */
#include "HostileInput.h"

// The VST3 interfaces, to hand the component what the framework's hosting never sends. Their
// definitions come with the hosting code compiled into this program.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// The block size every instance is prepared with. The long-block check goes beyond it on purpose.
constexpr int announcedBlockSize = 64;
// Parameters below this index are the instrument's own; the wrapper's follow from here on. It has
// to change together with the plug-in's parameter list.
constexpr int ownParameterCount = 224;

// The wrapper's trailer ends with its 64-bit private-data size and this identifier.
const juce::String trailerIdentifier ("JUCEPrivateData");

// Returns an instance that is ready to render, or null after recording the failure, so callers
// only need to return on null.
std::unique_ptr<juce::AudioPluginInstance> createPlugin (juce::VST3PluginFormat& format,
                                                         const juce::PluginDescription& description)
{
    juce::String error;
    auto plugin = format.createInstanceFromDescription (description, sampleRate, announcedBlockSize, error);
    check (plugin != nullptr, "instance created: " + error);

    if (plugin != nullptr)
    {
        plugin->setPlayConfigDetails (0, 2, sampleRate, announcedBlockSize);
        plugin->prepareToPlay (sampleRate, announcedBlockSize);
    }

    return plugin;
}

// The component's own state (the processor's block and the wrapper's trailer), which the
// framework's hosting keeps base64-encoded inside its own state.
juce::MemoryBlock getComponentState (juce::AudioPluginInstance& plugin)
{
    // The host's state is itself a binary XML block. If it does not parse or has no IComponent
    // child, the result is an empty block, which callers must not take for a saved state.
    juce::MemoryBlock hostState, componentState;
    plugin.getStateInformation (hostState);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            componentState.fromBase64Encoding (component->getAllSubText());

    return componentState;
}

// The reverse of getComponentState. Base64 carries the bytes unchanged however damaged they are,
// so the host's XML stays valid and the damage reaches the component itself.
void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& componentState)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (hostState, block);
    plugin.setStateInformation (block.getData(), (int) block.getSize());
}

// A component state cut into the processor's block ("VC2!", length, text, zero) and the trailer.
struct StateParts
{
    juce::MemoryBlock processor, trailer;
};

StateParts splitState (const juce::MemoryBlock& state)
{
    StateParts parts;

    // Without the 4-byte marker and the 4-byte length there is nothing to cut, and both parts stay
    // empty.
    if (state.getSize() < 8)
        return parts;

    // The 9 covers marker, length field and closing zero: a text of 100 bytes makes a block of
    // 109. The minimum keeps a false length from reaching past the state; the trailer then comes
    // out empty.
    const auto processorSize = juce::jmin (state.getSize(),
                                           (size_t) juce::ByteOrder::littleEndianInt (state.begin() + 4) + 9);
    parts.processor.append (state.getData(), processorSize);
    parts.trailer.append (state.begin() + processorSize, state.getSize() - processorSize);
    return parts;
}

// Parses the processor's part alone, without the trailer behind it. Returns null when it is not a
// valid block.
std::unique_ptr<juce::XmlElement> parameterXml (const juce::MemoryBlock& state)
{
    const auto parts = splitState (state);
    return juce::AudioProcessor::getXmlFromBinary (parts.processor.getData(), (int) parts.processor.getSize());
}

// Writes a fresh header, so the length field is right for the edited text, and appends the trailer
// byte for byte.
juce::MemoryBlock stateWithXml (const juce::XmlElement& xml, const juce::MemoryBlock& trailer)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    block.append (trailer.getData(), trailer.getSize());
    return block;
}

// The returned element belongs to xml and is valid only as long as it.
juce::XmlElement* paramElement (juce::XmlElement& xml, const juce::String& id)
{
    for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;

    return nullptr;
}

// Takes text rather than a number so that checks can store values no number would print as. A
// missing id counts as a failure, since the check would otherwise run without its change.
void setValueText (juce::XmlElement& xml, const juce::String& id, const juce::String& text)
{
    if (auto* element = paramElement (xml, id))
        element->setAttribute ("value", text);
    else
        check (false, "state holds " + id);
}

juce::String valueText (const juce::MemoryBlock& state, const juce::String& id)
{
    if (auto xml = parameterXml (state))
        if (auto* element = paramElement (*xml, id))
            return element->getStringAttribute ("value");

    // Contains no digits, so it reads as 0 in a numeric comparison and fails isPlainNumber: an
    // absent parameter cannot pass for a restored one.
    return "(missing)";
}

// Every sound source that is the same on every run (no unison, drift, noise or sequencer)
// through every effect, so that two instances render the same samples.
juce::MemoryBlock everyEffectOnState (juce::AudioPluginInstance& plugin)
{
    // Only reads from the plug-in; the caller has to apply the returned state.
    const auto state = getComponentState (plugin);
    auto xml = parameterXml (state);

    if (xml == nullptr)
    {
        check (false, "the saved state parses");
        return state;
    }

    for (auto* id : { "fx_reverb_enabled", "fx_delay_enabled", "fx_chorus_enabled", "fx_flanger_enabled",
                      "fx_phaser_enabled", "fx_drive_enabled", "master_eq_enabled", "osc1_enabled", "osc2_enabled" })
        setValueText (*xml, id, "1");

    for (auto* id : { "unison_enabled", "drift_enabled", "sequencer_enabled", "chord_enabled", "lfo_enabled",
                      "lfo2_enabled", "lfo3_enabled", "osc3_enabled", "osc4_enabled" })
        setValueText (*xml, id, "0");

    // The waveforms and the unison setting are written for all four oscillators, although only the
    // first two are switched on above.
    for (int n = 1; n <= 4; ++n)
    {
        const auto prefix = "osc" + juce::String (n) + "_";
        setValueText (*xml, prefix + "unison", "0");
        setValueText (*xml, prefix + "wave", n == 1 ? "2" : "1"); // saw and square
    }

    return stateWithXml (*xml, splitState (state).trailer);
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;

    return true;
}

// Renders blocks with a note at the start of the first; true when every sample is finite.
bool rendersFinite (juce::AudioPluginInstance& plugin, int blocks)
{
    juce::AudioBuffer<float> buffer (2, announcedBlockSize);
    auto finite = true;

    // Every block is rendered even after a bad sample, since only the scan is skipped by the &&.
    // The plug-in has thus advanced equally far whatever the result.
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110), 0);

        buffer.clear();
        plugin.processBlock (buffer, midi);
        finite = finite && allFinite (buffer);
    }

    return finite;
}

// A state saved, restored and saved again comes out as it went in.
bool stateRoundTrips (juce::AudioPluginInstance& plugin)
{
    const auto first = getComponentState (plugin);
    setComponentState (plugin, first);
    // The size test matters: two failed reads would both give empty blocks and compare as equal.
    return first.getSize() > 8 && getComponentState (plugin) == first;
}

//==============================================================================
void checkDamagedTrailers (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    auto plugin = createPlugin (format, description);

    if (plugin == nullptr)
        return;

    const auto valid = getComponentState (*plugin);
    const auto parts = splitState (valid);
    auto xml = parameterXml (valid);
    // The trailer must hold more than its last 23 bytes, 8 for the size and 15 for the identifier;
    // otherwise the offset computed below would not point at a size field.
    check (xml != nullptr && parts.trailer.getSize() > (size_t) trailerIdentifier.length() + 8,
           "a saved state carries the wrapper's trailer");

    if (xml == nullptr || parts.trailer.getSize() <= (size_t) trailerIdentifier.length() + 8)
        return;

    // A value that tells whether the processor's block was still applied.
    setValueText (*xml, "master_output", "-12");
    const auto marked = stateWithXml (*xml, parts.trailer);
    // Counted from the end, because the size field sits right before the identifier: in a state of
    // 1000 bytes it starts at 977.
    const auto sizeOffset = marked.getSize() - (size_t) trailerIdentifier.length() - 8;

    // The largest 32-bit signed number, a size far beyond any state, and all bits set, which reads
    // as -1 when signed. The last two lie near the real limit: 23 bytes follow the private data,
    // so size - 24 reaches back to the second byte of the whole state, and the full size is 23 too
    // many.
    for (const auto size : { (juce::uint64) 0x7FFFFFFF, (juce::uint64) 1000000000000, ~(juce::uint64) 0,
                             (juce::uint64) marked.getSize() - 24, (juce::uint64) marked.getSize() })
    {
        auto damaged = marked;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (size);
        // Overwrites the size alone. Everything before and after it stays valid, so the outcome
        // depends on this one field.
        std::memcpy (damaged.begin() + sizeOffset, &littleEndian, sizeof (littleEndian));

        setComponentState (*plugin, damaged);
        const auto what = "a trailer whose size reads " + juce::String ((juce::int64) size);
        check (valueText (getComponentState (*plugin), "master_output").getDoubleValue() == -12.0,
               what + " still restores the processor's state");
        check (rendersFinite (*plugin, 8), what + ": finite audio");
        check (stateRoundTrips (*plugin), what + ": the state round-trips");
        // Puts the unmarked state back, so that the next round has to bring -12 in by itself.
        setComponentState (*plugin, valid);
    }
}

// A trailer around crafted private data: what the wrapper's reader of that data trusts.
juce::MemoryBlock trailerAround (const juce::MemoryBlock& privateData)
{
    // Writes eight zero bytes, the data, its true size and the identifier without a closing zero:
    // 20 bytes of data make a trailer of 8 + 20 + 8 + 15 = 51. The size is honest here, so the
    // reader goes on to the contents.
    juce::MemoryOutputStream out;
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    out.writeInt64 ((juce::int64) privateData.getSize());
    out << trailerIdentifier;
    return out.getMemoryBlock();
}

void checkCraftedPrivateData (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    auto plugin = createPlugin (format, description);

    if (plugin == nullptr)
        return;

    // The wrapper's own private data, the bypass switch, still comes back.
    juce::AudioProcessorParameter* bypass = nullptr;

    for (auto* p : plugin->getParameters())
        if (p->getName (1024) == "Bypass")
            bypass = p;

    check (bypass != nullptr, "the wrapper has a bypass parameter");

    if (bypass == nullptr)
        return;

    bypass->setValue (1.0f);
    // Rendering a block gives the host the chance to pass the new bypass value to the component
    // before its state is read.
    rendersFinite (*plugin, 1);
    const auto bypassed = getComponentState (*plugin);
    // A fresh instance, on which bypass was never set, so an equal state can only come from the
    // restored bytes.
    auto other = createPlugin (format, description);

    if (other == nullptr)
        return;

    setComponentState (*other, bypassed);
    check (getComponentState (*other) == bypassed, "a bypassed state restores byte for byte");
    bypass->setValue (0.0f);
    rendersFinite (*plugin, 1);

    const auto valid = getComponentState (*plugin);
    // Without this difference the comparison above would prove nothing, as a state that ignored
    // bypass would also match.
    check (valid != bypassed, "the bypass switch is saved");
    const auto processorBlock = splitState (valid).processor;

    // A child count that asks for gigabytes of storage, with a child behind it.
    juce::MemoryOutputStream manyChildren;
    // The tree's binary form is a type name, the number of properties and the properties, then the
    // number of children and the children. Here there are no properties and 2^30 announced
    // children, of which one, an empty "X", is present.
    manyChildren.writeString (trailerIdentifier);
    manyChildren.writeCompressedInt (0);
    manyChildren.writeCompressedInt (0x40000000);
    manyChildren.writeString ("X");
    manyChildren.writeCompressedInt (0);
    manyChildren.writeCompressedInt (0);

    // Children nested two hundred thousand deep.
    juce::MemoryOutputStream deepChildren;
    deepChildren.writeString (trailerIdentifier);

    // Each round gives the current node no properties and one child and writes that child's name,
    // so the next round continues inside it. The data ends after the last name, without counts for
    // that node.
    for (int depth = 0; depth < 200000; ++depth)
    {
        deepChildren.writeCompressedInt (0);
        deepChildren.writeCompressedInt (1);
        deepChildren.writeString ("X");
    }

    // An array property claiming two billion elements.
    juce::MemoryOutputStream hugeArray;
    hugeArray.writeString (trailerIdentifier);
    hugeArray.writeCompressedInt (1);
    hugeArray.writeString ("Bypass");
    // The value is announced as one byte long, which the marker alone uses up; the element count
    // after it claims 2^31 - 1.
    hugeArray.writeCompressedInt (1);
    hugeArray.writeByte (7); // the array marker of the framework's binary values
    hugeArray.writeCompressedInt (0x7FFFFFFF);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "a child count of 2^30", manyChildren.getMemoryBlock() },
        { "children nested 200000 deep", deepChildren.getMemoryBlock() },
        { "an array of 2^31 - 1 elements", hugeArray.getMemoryBlock() },
    };

    for (const auto& [label, privateData] : cases)
    {
        // The processor's block is kept valid, so only the private data behind it can cause
        // trouble.
        auto damaged = processorBlock;
        const auto trailer = trailerAround (privateData);
        damaged.append (trailer.getData(), trailer.getSize());

        setComponentState (*plugin, damaged);
        check (rendersFinite (*plugin, 8), juce::String ("private data with ") + label + ": finite audio");
        check (stateRoundTrips (*plugin), juce::String ("private data with ") + label + ": the state round-trips");
    }
}

//==============================================================================
// Events handed to the component as they are, sizes included.
class EventList final : public Steinberg::Vst::IEventList
{
public:
    std::vector<Steinberg::Vst::Event> events;

    // Offers no further interface and clears the out pointer, as a caller may look at the pointer
    // instead of the result.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    // The list lives on the stack of the check that uses it, so references are not counted, and
    // release must never delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }

    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        // An index outside the list is refused before the vector is touched.
        if (index < 0 || index >= getEventCount())
            return Steinberg::kInvalidArgument;

        e = events[(size_t) index];
        return Steinberg::kResultOk;
    }

    // The list serves as input only, so nothing can be added through the interface.
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
};

void checkLyingSysExSize (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    auto plugin = createPlugin (format, description);

    if (plugin == nullptr)
        return;

    // The framework calls back with the kind of client the plug-in is. The pointer stays null if
    // that is not VST3, and it is borrowed from the plug-in, which must outlive its use.
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        void* component = nullptr;
    } finder;

    plugin->getExtensions (finder);
    auto* component = static_cast<Steinberg::Vst::IComponent*> (finder.component);
    // Asks the component for its audio interface and holds a reference until the end of the
    // function. It is declared after the plug-in and so is released before it.
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processor (component);
    check (processor != nullptr, "the component is an audio processor");

    if (processor == nullptr)
        return;

    // A lone start byte whose size claims the whole address range, beside a note.
    const Steinberg::uint8 startByte = 0xF0;
    EventList list;
    Steinberg::Vst::Event sysEx {};
    sysEx.type = Steinberg::Vst::Event::kDataEvent;
    sysEx.data.type = Steinberg::Vst::DataEvent::kMidiSysEx;
    // Claims 2^32 - 1 bytes while the pointer below leads to a single one. Any read that follows
    // the size leaves that variable at once.
    sysEx.data.size = 0xFFFFFFFF;
    sysEx.data.bytes = &startByte;
    Steinberg::Vst::Event note {};
    note.type = Steinberg::Vst::Event::kNoteOnEvent;
    note.noteOn.pitch = 60;
    note.noteOn.velocity = 0.8f;
    note.noteOn.noteId = -1;
    // The events are copied, but the sysex event still points to startByte, which has to live
    // until process returns.
    list.events = { sysEx, note };

    juce::AudioBuffer<float> buffer (2, announcedBlockSize);
    buffer.clear();
    Steinberg::Vst::AudioBusBuffers output {};
    output.numChannels = 2;
    // The output bus writes straight into buffer, so allFinite can inspect the result afterwards.
    float* channels[] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
    output.channelBuffers32 = channels;

    Steinberg::Vst::ProcessData data;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = announcedBlockSize;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &list;

    // Calls the component directly, past the framework's hosting; the two checks after the next go
    // through the hosting again on the same instance.
    check (processor->process (data) == Steinberg::kResultTrue, "a block with a lying sysex size is processed");
    check (allFinite (buffer), "a lying sysex size: finite audio");
    check (rendersFinite (*plugin, 8), "a lying sysex size: the plug-in plays on");
    check (stateRoundTrips (*plugin), "a lying sysex size: the state round-trips");
}

//==============================================================================
void checkValuesThatAreNotNumbers (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    auto plugin = createPlugin (format, description);

    if (plugin == nullptr)
        return;

    setComponentState (*plugin, everyEffectOnState (*plugin));
    // Taken after the effects were switched on, so it is the state that NaN must leave untouched.
    const auto before = getComponentState (*plugin);
    const auto& params = plugin->getParameters();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // A held note through every effect while each parameter in turn is sent NaN.
    juce::AudioBuffer<float> buffer (2, announcedBlockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
    buffer.clear();
    plugin->processBlock (buffer, midi);

    for (int i = 0; i < juce::jmin (ownParameterCount, params.size()); ++i)
    {
        // Nothing is reset between rounds, so a bad value that got into a filter or delay line
        // could still show in a later block. One block per parameter makes 224 x 64 samples, about
        // 0.3 seconds of the held note.
        params[i]->setValue (nan);
        midi.clear();
        buffer.clear();
        plugin->processBlock (buffer, midi);
        check (allFinite (buffer), "NaN sent to " + params[i]->getName (1024) + ": finite audio");
    }

    // The wrapper's own parameters (bypass, MIDI-controller emulation) all at once.
    for (int i = ownParameterCount; i < params.size(); ++i)
        params[i]->setValue (nan);

    check (rendersFinite (*plugin, 8), "NaN sent to the wrapper's parameters: finite audio");

    const auto after = getComponentState (*plugin);
    auto beforeXml = parameterXml (before);
    auto afterXml = parameterXml (after);
    check (beforeXml != nullptr && afterXml != nullptr, "the states parse");

    if (beforeXml != nullptr && afterXml != nullptr)
        for (auto* element : beforeXml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = element->getStringAttribute ("id");
            const auto* changed = paramElement (*afterXml, id);
            // Compares the saved texts, not rounded numbers, so even a small shift counts. A
            // parameter that is gone from the second state fails as well.
            check (changed != nullptr && changed->getStringAttribute ("value") == element->getStringAttribute ("value"),
                   "NaN leaves " + id + " at its value: " + element->getStringAttribute ("value") + " became "
                       + (changed != nullptr ? changed->getStringAttribute ("value") : juce::String ("(missing)")));
        }

    check (stateRoundTrips (*plugin), "after NaN values the state round-trips");
}

//==============================================================================
// Renders the same notes through every effect in blocks of the given size.
std::vector<float> renderInBlocks (juce::AudioPluginInstance& plugin, int totalSamples, int blockSize)
{
    // Pairs of sample position and note number. Positions such as 3001, which is 57 samples into a
    // block of 64, make the events fall inside blocks and not only on their edges.
    const int notes[][2] = { { 0, 48 }, { 200, 55 }, { 1500, 60 }, { 3001, 64 }, { 5000, 67 } };
    std::vector<float> rendered;
    juce::AudioBuffer<float> buffer (2, blockSize);

    // Always renders whole blocks, so totalSamples should be a multiple of blockSize. Otherwise
    // the result is longer than asked for.
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        juce::MidiBuffer midi;

        for (const auto& note : notes)
            if (note[0] >= start && note[0] < start + blockSize)
                midi.addEvent (juce::MidiMessage::noteOn (1, note[1], (juce::uint8) 100), note[0] - start);

        // The same absolute position in either block size: offset 48 in a block of 64, offset 1904
        // in the second block of 4096.
        if (start <= 6000 && 6000 < start + blockSize)
            midi.addEvent (juce::MidiMessage::noteOff (1, 48), 6000 - start);

        buffer.clear();
        plugin.processBlock (buffer, midi);

        // Appends the whole left channel of a block and then the whole right one, so the order of
        // the result depends on the block size.
        for (int c = 0; c < 2; ++c)
            rendered.insert (rendered.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }

    return rendered;
}

void checkLongBlocks (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    auto announced = createPlugin (format, description);
    auto longer = createPlugin (format, description);

    if (announced == nullptr || longer == nullptr)
        return;

    // One state goes to both instances, so they start from the same settings and the block size is
    // what differs.
    const auto state = everyEffectOnState (*announced);
    setComponentState (*announced, state);
    setComponentState (*longer, state);

    // Two blocks of 4096 against 128 blocks of the announced 64 samples; the long blocks are
    // laid out block by block as well, so both come out in the same order.
    constexpr int longBlockSize = 4096;
    const auto inAnnouncedBlocks = renderInBlocks (*announced, 2 * longBlockSize, announcedBlockSize);
    const auto inLongBlocks = renderInBlocks (*longer, 2 * longBlockSize, longBlockSize);

    std::vector<float> reordered;

    for (int block = 0; block < 2 * longBlockSize / announcedBlockSize; ++block)
        for (int c = 0; c < 2; ++c)
        {
            const auto longBlock = block * announcedBlockSize / longBlockSize;
            // Finds the same 64 samples in the long layout: whole long blocks of both channels,
            // then the channel, then the position within it. For block 65 on the right that is 1 *
            // 8192 + 4096 + 64 = 12352.
            const auto offset = (size_t) (longBlock * 2 * longBlockSize + c * longBlockSize
                                          + (block * announcedBlockSize) % longBlockSize);
            reordered.insert (reordered.end(), inLongBlocks.begin() + (std::ptrdiff_t) offset,
                              inLongBlocks.begin() + (std::ptrdiff_t) (offset + announcedBlockSize));
        }

    auto largestDifference = 0.0f, peak = 0.0f;
    // Starting from the size comparison keeps the loop from indexing two vectors of different
    // length; it also stops at the first sample that is not finite.
    auto finite = reordered.size() == inAnnouncedBlocks.size();

    for (size_t i = 0; finite && i < reordered.size(); ++i)
    {
        finite = std::isfinite (reordered[i]) && std::isfinite (inAnnouncedBlocks[i]);
        largestDifference = std::max (largestDifference, std::abs (reordered[i] - inAnnouncedBlocks[i]));
        peak = std::max (peak, std::abs (inAnnouncedBlocks[i]));
    }

    check (finite, "blocks of 4096 after announcing 64: finite audio");
    // Two silent renders would also be equal, so the notes must be heard for the comparison to
    // count.
    check (peak > 0.01f, "the notes sound in announced blocks");
    check (largestDifference <= 1.0e-6f,
           "blocks of 4096 render as blocks of 64 do; largest difference " + juce::String (largestDifference));
    check (stateRoundTrips (*longer), "after long blocks the state round-trips");
}

//==============================================================================
// Looks like the number the state writes itself: digits with an optional sign, point and exponent.
bool isPlainNumber (const juce::String& text)
{
    // The allowed characters shut out hexadecimal, blanks and words such as nan or inf. A plus
    // sign may stand in an exponent, as in 1e+20, but not at the front.
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+e") && text.trim() == text
           && ! text.startsWith ("+") && std::isfinite (text.getDoubleValue());
}

void checkHostileValueTexts (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    auto plugin = createPlugin (format, description);

    if (plugin == nullptr)
        return;

    const auto valid = getComponentState (*plugin);
    setComponentState (*plugin, valid);
    // The baseline for the last check: a second save can only be expected to match if an untouched
    // state already does.
    check (getComponentState (*plugin) == valid, "a valid state saves again byte for byte");

    auto xml = parameterXml (valid);

    if (xml == nullptr)
        return;

    struct HostileText
    {
        // The id and the text to store, with the inclusive range that the saved value has to fall
        // into.
        const char* id;
        const char* text;
        double low, high;
    };

    // Hexadecimal, empty and padded text, a number far too large, and values above and below their
    // range. The check does not fix what each becomes: "500" for the feedback may save as any
    // plain number from 0 to 0.95.
    const HostileText texts[] = {
        { "osc1_octave", "0x10", -3.0, 3.0 },
        { "osc1_detune", "", -100.0, 100.0 },
        { "osc2_semitone", " 3 ", -12.0, 12.0 },
        { "master_filter_cutoff", "99999999999999999999", 20.0, 20000.0 },
        { "fx_delay_feedback", "500", 0.0, 0.95 },
        { "fx_reverb_mix", "-7.5", 0.0, 1.0 },
    };

    // All the texts go into one state, so a single restore has to cope with them together.
    for (const auto& t : texts)
        setValueText (*xml, t.id, t.text);

    setComponentState (*plugin, stateWithXml (*xml, splitState (valid).trailer));
    check (rendersFinite (*plugin, 4), "hostile value texts: finite audio");

    const auto first = getComponentState (*plugin);

    for (const auto& t : texts)
    {
        const auto saved = valueText (first, t.id);
        check (isPlainNumber (saved) && saved.getDoubleValue() >= t.low && saved.getDoubleValue() <= t.high,
               juce::String (t.id) + " restored from \"" + t.text + "\" saves as a value in range, not \"" + saved + "\"");
    }

    // The values have been made plain numbers by now, so restoring them must change nothing more.
    setComponentState (*plugin, first);
    check (getComponentState (*plugin) == first, "after hostile value texts a second save equals the first");
}

//==============================================================================
// Mutated copies of a saved state, the wrapper's trailer included, through the component's own
// state call: the plug-in lives on, and every parameter stays a finite value in range.
void checkMutatedStates (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    auto plugin = createPlugin (format, description);

    if (plugin == nullptr)
        return;

    const auto valid = getComponentState (*plugin);
    const auto size = valid.getSize();
    const auto trailerStart = splitState (valid).processor.getSize();
    // A fixed seed repeats the same mutations for the same state, so a failing round can be found
    // again by its number.
    juce::Random random (0x5eed);
    constexpr int rounds = 3000;
    auto outOfRange = 0;

    // The size limit keeps the offsets used below inside the block. A state that small would run
    // no rounds at all.
    for (int round = 0; round < rounds && size > 32; ++round)
    {
        // Every round starts from the valid bytes, so mutations do not pile up in the data, while
        // the plug-in keeps whatever earlier rounds did to it.
        auto mutated = valid;
        auto* bytes = static_cast<juce::uint8*> (mutated.getData());

        switch (round % 5)
        {
            case 0: // a few bytes anywhere
                // Changes one to four bytes; nextInt (4) gives 0 to 3.
                for (int n = 1 + random.nextInt (4); --n >= 0;)
                    bytes[random.nextInt ((int) size)] = (juce::uint8) random.nextInt (256);
                break;

            case 1: // a few bytes of the trailer
                for (int n = 1 + random.nextInt (4); --n >= 0;)
                    bytes[trailerStart + (size_t) random.nextInt ((int) (size - trailerStart))] = (juce::uint8) random.nextInt (256);
                break;

            case 2: // the trailer's size field
            {
                const auto value = (juce::uint64) random.nextInt64();
                // Writes over the 8 bytes in front of the identifier with random bits, which may
                // also read as a negative size.
                std::memcpy (bytes + size - (size_t) trailerIdentifier.length() - 8, &value, 8);
                break;
            }

            case 3: // the processor block's length field
            {
                const auto value = (juce::uint32) random.nextInt();
                // The length follows the 4-byte marker. A false one moves the point where the
                // processor's text ends and the trailer begins.
                std::memcpy (bytes + 4, &value, 4);
                break;
            }

            default: // cut short
                // Leaves between 0 and size - 1 bytes, so the cut may fall in the trailer, the
                // text or the header.
                mutated.setSize ((size_t) random.nextInt ((int) size));
                break;
        }

        setComponentState (*plugin, mutated);

        for (auto* p : plugin->getParameters())
            if (! (p->getValue() >= 0.0f && p->getValue() <= 1.0f))
                ++outOfRange;

        // Rendering after all 3000 rounds would take long, so sound is checked in 12 of them,
        // round 0 included.
        if (round % 250 == 0)
            check (rendersFinite (*plugin, 2), "mutated state " + juce::String (round) + ": finite audio");
    }

    check (outOfRange == 0, juce::String (outOfRange) + " parameter values out of range or not finite after mutated states");
    check (rendersFinite (*plugin, 8), "after mutated states: finite audio");
    // Children with ids no parameter has (a mutated id) stay in the state by design; every
    // parameter's value comes back.
    setComponentState (*plugin, valid);
    const auto restored = getComponentState (*plugin);
    auto validXml = parameterXml (valid);

    if (validXml != nullptr)
        for (auto* element : validXml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = element->getStringAttribute ("id");
            // Compares the saved texts parameter by parameter. A missing one reads as "(missing)"
            // and fails.
            check (valueText (restored, id) == element->getStringAttribute ("value"),
                   "after mutated states a valid state restores " + id);
        }
}
} // namespace

// The order is free, as no check uses an instance or a state left by another; they share only the
// failure count.
void runHostileInputChecks (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    checkDamagedTrailers (format, description);
    checkCraftedPrivateData (format, description);
    checkLyingSysExSize (format, description);
    checkValuesThatAreNotNumbers (format, description);
    checkLongBlocks (format, description);
    checkHostileValueTexts (format, description);
    checkMutatedStates (format, description);
}
