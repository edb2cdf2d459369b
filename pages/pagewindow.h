// The chord page window's interface `ChordPageWindow` is in
// shell/interfaces.h beside the other windows' (the chord diagram window
// hands it chords); this brings the page types its operations name.
#pragma once

#include "pages/file/pagefile.h"
#include "shell/interfaces.h"
