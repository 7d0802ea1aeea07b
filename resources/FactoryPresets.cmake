# Written by tools/factory-presets/regenerate from tools/factory-presets/presets.txt: edit the
# table, not this file. The factory presets the program embeds, as category, name and the
# parameter generation of the preset's text, by category and by file name within a category.
set(QUILLMERE_FACTORY_PRESETS
    "Bass" "Acid Bass" 1
    "Bass" "Deep Sub" 1
    "Bass" "Detroit Stab Bass" 1
    "Bass" "Dub Ping Bass" 2
    "Bass" "FM Bark Bass" 2
    "Bass" "FM Sub Growl" 2
    "Bass" "Fat Acid Bass" 2
    "Bass" "Fat Square" 1
    "Bass" "Garage Bass" 1
    "Bass" "Organ Bass" 1
    "Bass" "Pluck Bass" 1
    "Bass" "Reese" 1
    "Bass" "Rubber Bass" 1
    "Bass" "Tube Sub" 1
    "Bass" "Wide Unison Reese" 2
    "Chords" "Autopan Chord" 2
    "Chords" "Classic House Stab" 1
    "Chords" "Deep Chord" 1
    "Chords" "Detroit Chord" 1
    "Chords" "Disco Strings" 1
    "Chords" "Dub Chord" 1
    "Chords" "FM Glass Chord" 2
    "Chords" "Fat Organ Stab" 2
    "Chords" "Filtered Stab" 1
    "Chords" "Garage Chord" 1
    "Chords" "Juno Chord" 1
    "Chords" "M1 Organ Chord" 1
    "Chords" "Ping Pong Stab" 2
    "Chords" "Soft Pluck Chord" 1
    "Chords" "Wide Juno Chord" 2
    "Effects" "Autopan Noise" 2
    "Effects" "Bubbles" 1
    "Effects" "FM Laser Ping" 2
    "Effects" "Impact" 1
    "Effects" "Laser Zap" 1
    "Effects" "Metal Hit" 1
    "Effects" "Metallic FM Hit" 2
    "Effects" "Noise Riser" 1
    "Effects" "Old Radio" 1
    "Effects" "Ping Pong Drops" 2
    "Effects" "Sci-Fi Drone" 1
    "Effects" "Siren" 1
    "Effects" "Underwater" 1
    "Effects" "Unison Swell" 2
    "Effects" "Wind" 1
    "Keys" "Bell Keys" 1
    "Keys" "DX Bell Keys" 2
    "Keys" "Electric Piano" 1
    "Keys" "FM E-Piano" 2
    "Keys" "Fat Clav" 2
    "Keys" "Funky Clav" 1
    "Keys" "Glass Keys" 1
    "Keys" "House Piano" 1
    "Keys" "Lofi Keys" 1
    "Keys" "Rotary Organ" 1
    "Keys" "Tine Tremolo" 2
    "Keys" "Toy Piano" 1
    "Keys" "Vibes" 1
    "Keys" "Wide Lofi Keys" 2
    "Keys" "Wurli Grit" 1
    "Leads" "Acid Lead" 1
    "Leads" "Breathy Flute" 1
    "Leads" "Classic Saw Lead" 1
    "Leads" "Detroit Lead" 1
    "Leads" "FM Bark Lead" 2
    "Leads" "Fat Acid Lead" 3
    "Leads" "Fuzz Lead" 1
    "Leads" "Hoover" 1
    "Leads" "Soft Sine Lead" 1
    "Leads" "Square Lead" 1
    "Leads" "Supersaw Lead" 2
    "Leads" "Synth Brass" 1
    "Leads" "Warble Lead" 2
    "Leads" "Whistle" 1
    "Leads" "Wobble FM Lead" 2
    "Pads" "Air Pad" 1
    "Pads" "Breathing Unison Pad" 2
    "Pads" "Choir Pad" 1
    "Pads" "Dark Pad" 1
    "Pads" "Deep Space" 1
    "Pads" "Drift Pad" 1
    "Pads" "Drifting Pan Pad" 2
    "Pads" "FM Evolve Pad" 2
    "Pads" "Jet Pad" 1
    "Pads" "Phaser Pad" 1
    "Pads" "String Machine" 1
    "Pads" "Sunrise Sweep" 1
    "Pads" "Warm Fat Pad" 2
    "Pads" "Warm Pad" 1
    "Pads" "Wide Supersaw Pad" 2
    "Sequences" "2-Step Skip" 1
    "Sequences" "Acid Run" 1
    "Sequences" "Berlin Run" 1
    "Sequences" "Blues Walk" 1
    "Sequences" "Bouncing Bells" 2
    "Sequences" "Bubble Seq" 1
    "Sequences" "Dub Echo Stab" 1
    "Sequences" "FM Acid Run" 2
    "Sequences" "Groove Bass" 1
    "Sequences" "Panned Groove" 2
    "Sequences" "Ping Pong Pluck" 2
    "Sequences" "Pluck Arp" 1
    "Sequences" "Random Sparkle" 1
    "Sequences" "Triplet Pulse" 1
    "Sequences" "Unison Stab Seq" 2
)
