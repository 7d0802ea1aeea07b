#pragma once

// The wheel positions and the record of how the latest note started, owned by the synthesiser and
// read by every voice. Audio thread only, under the synthesiser's lock.
struct PerformanceState
{
    float pitchWheel = 0.0f;        // -1 .. 1
    float modWheel = 0.0f;          // 0 .. 1
    float glideFromNote = -1.0f;    // note number a starting voice glides from
    bool hasGlideSource = false;
    bool legatoTransition = false;  // true only while a mono restart re-uses a sounding voice 0
    bool retriggerEnvelopes = true; // in a legato transition: restart both envelopes
};
