#include "editor/main/QuillmereMainPanel.h"

// Sections whose builders are not in this tree yet: they add nothing.

void QuillmereMainPanel::buildChordSection() {}
void QuillmereMainPanel::buildEffectsSection() {}
void QuillmereMainPanel::buildPerformanceSection() {}
void QuillmereMainPanel::buildMasterSection() {}
void QuillmereMainPanel::buildSequencerSection() {}
void QuillmereMainPanel::randomiseSequencer (int) {}
void QuillmereMainPanel::showSettingsMenu() {}
void QuillmereMainPanel::handleSettingsMenuResult (int) {}
void QuillmereSettingsButton::paintButton (juce::Graphics&, bool, bool) {}
