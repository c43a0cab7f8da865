/*
 * Supplies the toolbar and application pictures as XPM string arrays, exported as plat::Xpm
 * constants. Each array's first string gives width, height, colour count and characters per pixel.
 * The colour lines follow, mapping one character to a colour, where "None" is transparent. Then
 * come exactly height rows of width characters. When editing a picture, every row must keep its
 * length, and a new colour character needs its own colour line and a raised count. Only the
 * application picture is 32 x 32.
 */
#include "resources/Icons.h"

namespace res {

namespace {

// clang-format off
// A cross-hair.
const char* const kLocationToolXpm[] = {
    "16 16 3 1",
    "# c #000000",
    ". c None",
    "r c #D01010",
    ".......#........",
    ".......#........",
    ".......#........",
    ".....rr#rr......",
    "....rr.#.rr.....",
    "...rr..#..rr....",
    "...r.......r....",
    "######.r.######.",
    "...r.......r....",
    "...rr..#..rr....",
    "....rr.#.rr.....",
    ".....rr#rr......",
    ".......#........",
    ".......#........",
    ".......#........",
    "................"
};

// A magnifier with a vertical double arrow.
const char* const kVertZoomToolXpm[] = {
    "16 16 5 1",
    "# c #000000",
    ". c None",
    "b c #1040C0",
    "d c #404040",
    "l c #C0E0FF",
    "................",
    "....#####.......",
    "...#lllll#......",
    "..#lllblll#.....",
    ".#lllbbblll#....",
    ".#llllbllll#....",
    ".#llllbllll#....",
    ".#llllbllll#....",
    ".#lllbbblll#....",
    "..#lllblll#.....",
    "...#lllll#.d....",
    "....#####.d#d...",
    "...........d#d..",
    "............d#d.",
    ".............d#.",
    "................"
};

// A magnifier with a horizontal double arrow.
const char* const kHorzZoomToolXpm[] = {
    "16 16 5 1",
    "# c #000000",
    ". c None",
    "b c #1040C0",
    "d c #404040",
    "l c #C0E0FF",
    "................",
    "....#####.......",
    "...#lllll#......",
    "..#lllllll#.....",
    ".#lllllllll#....",
    ".#llblllbll#....",
    ".#lbbbbbbbl#....",
    ".#llblllbll#....",
    ".#lllllllll#....",
    "..#lllllll#.....",
    "...#lllll#.d....",
    "....#####.d#d...",
    "...........d#d..",
    "............d#d.",
    ".............d#.",
    "................"
};

// A magnifier with a box.
const char* const kBoxZoomToolXpm[] = {
    "16 16 5 1",
    "# c #000000",
    ". c None",
    "b c #1040C0",
    "d c #404040",
    "l c #C0E0FF",
    "................",
    "....#####.......",
    "...#lllll#......",
    "..#lllllll#.....",
    ".#llbbbbbll#....",
    ".#llblllbll#....",
    ".#llblllbll#....",
    ".#llblllbll#....",
    ".#llbbbbbll#....",
    "..#lllllll#.....",
    "...#lllll#.d....",
    "....#####.d#d...",
    "...........d#d..",
    "............d#d.",
    ".............d#.",
    "................"
};

// Axes with two limit lines.
const char* const kAxesLimitsXpm[] = {
    "16 16 4 1",
    "# c #000000",
    ". c None",
    "g c #10A010",
    "r c #D01010",
    "................",
    "..#.............",
    "..#.............",
    "..#r.r.r.r.r.r..",
    ".##.............",
    "..#...g.........",
    "..#..g.g.....g..",
    ".##.g...g...g...",
    "..#g....g.gg....",
    "..#......g......",
    ".##r.r.r.r.r.r..",
    "..#.............",
    "..#.............",
    "..#############.",
    ".....#..#..#....",
    "................"
};

// A lock beside a vertical double arrow.
const char* const kLockVertScaleXpm[] = {
    "16 16 4 1",
    "# c #000000",
    ". c None",
    "b c #1040C0",
    "y c #F0C020",
    "...b............",
    "..bbb...........",
    "...b............",
    "...b............",
    "...b............",
    "...b............",
    "...b......###...",
    "...b.....#...#..",
    "...b.....#...#..",
    "...b....#######.",
    "...b....#yyyyy#.",
    "...b....#yy#yy#.",
    "...b....#yy#yy#.",
    "...b....#yyyyy#.",
    "..bbb...#######.",
    "...b............"
};

// A lock under a horizontal double arrow.
const char* const kLockHorzScaleXpm[] = {
    "16 16 4 1",
    "# c #000000",
    ". c None",
    "b c #1040C0",
    "y c #F0C020",
    "................",
    ".b............b.",
    "bbbbbbbbbbbbbbbb",
    ".b............b.",
    "................",
    "................",
    ".......###......",
    "......#...#.....",
    "......#...#.....",
    ".....#######....",
    ".....#yyyyy#....",
    ".....#yy#yy#....",
    ".....#yy#yy#....",
    ".....#yyyyy#....",
    ".....#######....",
    "................"
};

// A marker diamond on a peak.
const char* const kMarkerOnOffXpm[] = {
    "16 16 4 1",
    ". c None",
    "g c #10A010",
    "r c #D01010",
    "y c #F0C020",
    "................",
    ".......r........",
    "......ryr.......",
    ".....ryyyr......",
    "....ryyyyyr.....",
    ".....ryyyr......",
    "......ryr.......",
    "......grg.......",
    ".....g...g......",
    ".....g...g......",
    ".....g...g......",
    "....g.....g.....",
    "ggggg.....gggggg",
    "................",
    "................",
    "................"
};

// An arrow setting a marker diamond on a peak.
const char* const kPlaceMarkerXpm[] = {
    "16 16 5 1",
    "# c #000000",
    ". c None",
    "g c #10A010",
    "r c #D01010",
    "y c #F0C020",
    ".......#........",
    "......###.......",
    ".......#........",
    ".....#####......",
    "......###.......",
    ".......#........",
    ".......r........",
    "......ryr.......",
    ".....ryyyr......",
    "....ryyyyyr.....",
    ".....ryyyr......",
    "......ryr.......",
    ".....g.r.g......",
    ".....g...g......",
    "ggggg.....gggggg",
    "................"
};

// A box with arrows to the four corners.
const char* const kAutoLimitsXpm[] = {
    "16 16 3 1",
    ". c None",
    "b c #1040C0",
    "o c #808080",
    "................",
    ".bbb........bbb.",
    ".bb..........bb.",
    ".b.b........b.b.",
    "....b......b....",
    ".....oooooo.....",
    ".....o....o.....",
    ".....o....o.....",
    ".....o....o.....",
    ".....o....o.....",
    ".....oooooo.....",
    "....b......b....",
    ".b.b........b.b.",
    ".bb..........bb.",
    ".bbb........bbb.",
    "................"
};

// A play triangle.
const char* const kStartXpm[] = {
    "16 16 3 1",
    ". c None",
    "g c #10A010",
    "k c #008000",
    "................",
    "...k............",
    "...kkk..........",
    "...kggkk........",
    "...kggggk.......",
    "...kgggggkk.....",
    "...kgggggggkk...",
    "...kgggggggggk..",
    "...kgggggggggk..",
    "...kgggggggkk...",
    "...kgggggkk.....",
    "...kggggk.......",
    "...kggkk........",
    "...kkk..........",
    "...k............",
    "................"
};

// Two bars.
const char* const kPauseXpm[] = {
    "16 16 3 1",
    ". c None",
    "b c #1040C0",
    "n c #002060",
    "................",
    "................",
    "...nnnn..nnnn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nbbn..nbbn...",
    "...nnnn..nnnn...",
    "................",
    "................"
};

// A square.
const char* const kStopXpm[] = {
    "16 16 3 1",
    "# c #000000",
    ". c None",
    "r c #D01010",
    "................",
    "................",
    "..############..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..#rrrrrrrrrr#..",
    "..############..",
    "................",
    "................"
};

// Three tiled windows.
const char* const kArrangeWindowsXpm[] = {
    "16 16 4 1",
    "# c #000000",
    ". c None",
    "b c #1040C0",
    "w c #FFFFFF",
    "################",
    "#bbbbbb##bbbbbb#",
    "#wwwwww##wwwwww#",
    "#wwwwww##wwwwww#",
    "#wwwwww##wwwwww#",
    "#wwwwww##wwwwww#",
    "################",
    "................",
    "################",
    "#bbbbbbbbbbbbbb#",
    "#wwwwwwwwwwwwww#",
    "#wwwwwwwwwwwwww#",
    "#wwwwwwwwwwwwww#",
    "#wwwwwwwwwwwwww#",
    "#wwwwwwwwwwwwww#",
    "################"
};

// A spectrum trace.
const char* const kSpectrumAnalyzerModeXpm[] = {
    "16 16 3 1",
    "# c #000000",
    "G c #40FF40",
    "o c #808080",
    "oooooooooooooooo",
    "o##############o",
    "o######GG######o",
    "o######GG######o",
    "o######GG######o",
    "o######GG######o",
    "o#####G##G#####o",
    "o#####G##G#####o",
    "o#####G##G#####o",
    "o#####G##G#####o",
    "o#####G##G#####o",
    "o#####G###G####o",
    "o#GGGG####GGGG#o",
    "oG###G####G###Go",
    "o##############o",
    "oooooooooooooooo"
};

// Frequency ramps of a chirp.
const char* const kLFMModeXpm[] = {
    "16 16 3 1",
    "# c #000000",
    "o c #808080",
    "y c #F0C020",
    "oooooooooooooooo",
    "o##############o",
    "o####y####y####o",
    "o####y####y####o",
    "o###yy###yy####o",
    "o###yy###yy###yo",
    "o###yy###yy###yo",
    "o##y#y##y#y##y#o",
    "o##y##y#y##y#y#o",
    "o#y###yy###yy##o",
    "o#y###yy###yy##o",
    "o#y###yy###yy##o",
    "oy####y####y###o",
    "oy####y####y###o",
    "o##############o",
    "oooooooooooooooo"
};

// A radar screen with its sweep and an echo.
const char* const kApplicationXpm[] = {
    "32 32 6 1",
    ". c None",
    "G c #40FF40",
    "d c #404040",
    "k c #008000",
    "n c #002060",
    "y c #F0C020",
    "..............dddd..............",
    "..........dddddddddddd..........",
    "........dddnnnnknnnnnddd........",
    ".......ddnnnnnnknnnnnnndd.......",
    ".....dddnnnnnnnknnnnnnnGGdd.....",
    "....ddnnnnnnnnnknnnnnnGGnndd....",
    "....dnnnnnnnkkkknkkknGGnnnnd....",
    "...ddnnnnnkknnnknnnnkGGnnnndd...",
    "..ddnnnnnknnnnnknnnnGGknnnnndd..",
    "..dnnnnnknnnnnnknnnGGnnknnnnnd..",
    ".ddnnnnknnnnnnnknnnGGnnnknnnndd.",
    ".dnnnnnknnnnnkkknkGGnnnnknnnnnd.",
    ".dnnnnknnnnnknnknGGknnnnnknnnnd.",
    ".dnnnnknnnnknnnkGGnnknnnnknnnnd.",
    "ddnnnnknnnnknnnkGGnnknnnnknnnndd",
    "ddkkkkkkkkkkkkkGGkkkkkkkkkkkkkdd",
    "ddnnnnnnnnnnnnnknnnnnnnnnnnnnndd",
    "ddnnnnknnnnknnnknnnnknnnnknnnndd",
    ".dnnnnknnnnknnnknnnnknnnnknnnnd.",
    ".dnnnnknnnnnknnknnnkyyynnknnnnd.",
    ".dnnnnnknnnnnkkknkknyyynknnnnnd.",
    ".ddnnnnknnnnnnnknnnnyyynknnnndd.",
    "..dnnnnnknnnnnnknnnnnnnknnnnnd..",
    "..ddnnnnnknnnnnknnnnnnknnnnndd..",
    "...ddnnnnnkknnnknnnnkknnnnndd...",
    "....dnnnnnnnkkkknkkknnnnnnnd....",
    "....ddnnnnnnnnnknnnnnnnnnndd....",
    ".....dddnnnnnnnknnnnnnnnddd.....",
    ".......ddnnnnnnknnnnnnndd.......",
    "........dddnnnnknnnnnddd........",
    "..........dddddddddddd..........",
    "..............dddd.............."
};
// clang-format on

}  // namespace

// Each exported constant is initialised from one of the arrays above; the arrays themselves stay
// private to this file.
const plat::Xpm kIconLocationTool = kLocationToolXpm;
// Uses the same array as kIconLocationTool, so the two buttons show the same cross-hair. Editing
// that array changes both buttons.
const plat::Xpm kIconValueTool = kLocationToolXpm;
const plat::Xpm kIconVertZoomTool = kVertZoomToolXpm;
const plat::Xpm kIconHorzZoomTool = kHorzZoomToolXpm;
const plat::Xpm kIconBoxZoomTool = kBoxZoomToolXpm;
const plat::Xpm kIconAxesLimits = kAxesLimitsXpm;
const plat::Xpm kIconLockVertScale = kLockVertScaleXpm;
const plat::Xpm kIconLockHorzScale = kLockHorzScaleXpm;
const plat::Xpm kIconMarkerOnOff = kMarkerOnOffXpm;
const plat::Xpm kIconPlaceMarker = kPlaceMarkerXpm;
const plat::Xpm kIconAutoLimits = kAutoLimitsXpm;
const plat::Xpm kIconStart = kStartXpm;
const plat::Xpm kIconPause = kPauseXpm;
const plat::Xpm kIconStop = kStopXpm;
const plat::Xpm kIconArrangeWindows = kArrangeWindowsXpm;
const plat::Xpm kIconSpectrumAnalyzerMode = kSpectrumAnalyzerModeXpm;
const plat::Xpm kIconLFMMode = kLFMModeXpm;
// The only 32-wide picture, with 6 colours. AboutTemplate places it in an icon item 21 x 20 dialog
// units in size.
const plat::Xpm kIconApplication = kApplicationXpm;

}  // namespace res
