/*
 * Keeps one falling level and a clip countdown, from which the drawn level and segment count are
 * worked out on demand.
 */
#include "editor/displays/MeterBallistics.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace quillmere
{
void MeterBallistics::tick (float newPeakDb, bool clipped) noexcept
{
    const auto fallen = displayedDb - fallPerTick;

    // A peak of -80 counts as a reading and lets displayedDb sink below -60, which level() hides.
    if (std::isfinite (newPeakDb) && newPeakDb > noPeak)
        displayedDb = std::max (fallen, newPeakDb);
    else
        displayedDb = std::max (fallen, minimumDb);

    clipHold = clipped ? clipHoldTicks : std::max (clipHold - 1, 0);
}

float MeterBallistics::level() const noexcept
{
    return juce::jlimit (minimumDb, maximumDb, displayedDb);
}

int MeterBallistics::litSegments() const noexcept
{
    const auto fraction = juce::jlimit (0.0f, 1.0f, (level() - minimumDb) / (maximumDb - minimumDb));
    return juce::roundToInt (fraction * (float) numSegments);
}
} // namespace quillmere
