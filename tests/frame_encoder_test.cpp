/*
 * Tests the encoder that turns changed screen cells into terminal bytes, in two ways. Small
 * screens are checked against the exact bytes expected, for cursor moves, colours, visibility and
 * glyphs; larger drawings are fed to a TinyTerminal and compared cell by cell. The encoder
 * remembers the cursor, the pen and the visibility from one call to the next, so within a test the
 * order of the encodes decides which bytes are expected. Tests that need a known start make a new
 * encoder, or call forget.
 */
#include "console/vt/frame_encoder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tiny_terminal.h"

namespace console::vt {
namespace {

using rere::testing::TinyTerminal;

// The first flag allows UTF-8 glyphs, the second 24-bit colours.
constexpr TerminalStyle sixteenColors{true, false};
constexpr TerminalStyle trueColors{true, true};
constexpr TerminalStyle asciiOnly{false, false};

// takeTouched hands over the cells printed since the last call and clears them, so a second call
// with no printing between finds no cells to send.
std::string encodeTouched(FrameEncoder& encoder, CellScreen& screen) {
    std::string out;
    encoder.encode(screen, screen.takeTouched(), out);
    return out;
}

std::string encodeEnd(FrameEncoder& encoder, EndPosition end) {
    std::string out;
    encoder.encodeEnd(end, out);
    return out;
}

// The result is a set: the order of the positions does not matter, and one given twice counts
// once.
CellSet cellsAt(std::initializer_list<Position> positions) {
    CellSet cells;
    for (Position at : positions) cells.set(cellIndex(at.row, at.column));
    return cells;
}

// ---------------------------------------------------------------------------
// Exact bytes

TEST(FrameEncoder, OneRunIsOnePositionOneColourChangeAndTheCursorState) {
    CellScreen screen;
    screen.setColor(pc::brightWhite, pc::red, std::nullopt);
    screen.locate(3, 5, std::nullopt);
    screen.printText("Hi", false);
    FrameEncoder encoder(sixteenColors);
    // The first colours start with a reset, 0, then bright white as 97 and red as 41. Showing the
    // cursor comes last, after the glyphs; hiding it would come first.
    EXPECT_EQ(encodeTouched(encoder, screen), "\x1b[3;5H\x1b[0;97;41mHi\x1b[?25h");
}

// Two blank default cells; what goes out between them is the cursor move.
TEST(FrameEncoder, CursorMovesAreTheShortestThatReachTheCell) {
    // The expected moves count from where the first glyph leaves the cursor, one column to its
    // right. After a blank at 1,1 the cursor is in column 2, so column 80 is 78 steps away. A
    // count or coordinate of 1 is left out, since terminals take 1 as the default.
    struct Case {
        Position first;
        Position second;
        std::string_view firstMove;
        std::string_view secondMove;
    };
    // clang-format off
    const Case cases[] = {
        {{3, 5}, {3, 6}, "\x1b[3;5H", ""},          // adjacent: no move
        {{3, 5}, {3, 7}, "\x1b[3;5H", "\x1b[C"},    // one column skipped
        {{3, 5}, {3, 9}, "\x1b[3;5H", "\x1b[3C"},   // a gap on the row
        {{8, 58}, {9, 1}, "\x1b[8;58H", "\x1b[9H"},  // next row, column 1
        {{8, 58}, {9, 23}, "\x1b[8;58H", "\x1b[9;23H"},
        {{1, 1}, {1, 80}, "\x1b[H", "\x1b[78C"},
        {{1, 7}, {25, 80}, "\x1b[;7H", "\x1b[25;80H"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first.row) + "," + std::to_string(c.first.column) + " then " +
                     std::to_string(c.second.row) + "," + std::to_string(c.second.column));
        // Nothing is printed here; the cells come from the set alone and hold the new screen's
        // blank in light grey on black. A new encoder for each case keeps the first move absolute.
        CellScreen screen;
        FrameEncoder encoder(sixteenColors);
        std::string out;
        encoder.encode(screen, cellsAt({c.first, c.second}), out);
        // The second blank has the colours of the first, so only its move stands between the two.
        EXPECT_EQ(out, std::string(c.firstMove) + "\x1b[0;37;40m " + std::string(c.secondMove) +
                           " \x1b[?25h");
    }
}

TEST(FrameEncoder, ColoursChangeOnlyWhereThePenDiffers) {
    CellScreen screen;
    screen.locate(8, 23, false);
    screen.setColor(pc::brightWhite, pc::red, std::nullopt);
    screen.printText("A", false);
    screen.setColor(pc::yellow, std::nullopt, std::nullopt);
    screen.printText("B", false);
    screen.setColor(std::nullopt, pc::black, std::nullopt);
    screen.printText("C", false);
    screen.setColor(pc::yellow, pc::black, std::nullopt);  // a step that changes nothing
    screen.printText("D", true);
    screen.locate(9, 23, std::nullopt);
    screen.printText("E", false);
    FrameEncoder encoder(sixteenColors);
    // B changes only the foreground, to 93, and C only the background, to 40. D has the pen's
    // colours already and follows C directly, and E needs only a move.
    EXPECT_EQ(encodeTouched(encoder, screen),
              "\x1b[?25l\x1b[8;23H\x1b[0;97;41mA\x1b[93mB\x1b[40mCD\x1b[9;23HE");

    // The next frame in the same colours needs no colour at all, and the
    // reset goes out only with the very first colours. A foreground of the
    // lower eight after a bright one ends the bold that a terminal may have
    // taken the bright one for; one bright after another needs nothing.
    screen.locate(10, 23, std::nullopt);
    screen.printText("F", false);
    screen.setColor(pc::red, std::nullopt, std::nullopt);
    screen.printText("G", false);
    screen.setColor(pc::brightWhite, std::nullopt, std::nullopt);
    screen.printText("H", false);
    screen.setColor(pc::lightCyan, std::nullopt, std::nullopt);
    screen.printText("I", false);
    screen.setColor(pc::black, std::nullopt, std::nullopt);
    screen.printText("J", false);
    EXPECT_EQ(encodeTouched(encoder, screen),
              "\x1b[10;23HF\x1b[22;31mG\x1b[97mH\x1b[96mI\x1b[22;30mJ");
}

TEST(FrameEncoder, AGlyphInColumn80LeavesTheCursorUnknown) {
    CellScreen screen;
    screen.locate(4, 79, std::nullopt);
    screen.printText("xy", false);
    screen.locate(5, 1, std::nullopt);
    screen.printText("z", false);
    FrameEncoder encoder(sixteenColors);
    // Terminals differ on whether the cursor waits at column 80 or wraps after a glyph there. A
    // terminal that wrapped would already be at 5,1, where z goes, yet the full move is still
    // expected.
    EXPECT_EQ(encodeTouched(encoder, screen), "\x1b[4;79H\x1b[0;37;40mxy\x1b[5Hz\x1b[?25h");

    // Even a cell that seems to be where the cursor went.
    screen.locate(6, 80, std::nullopt);
    screen.printText("a", false);
    screen.locate(6, 80, std::nullopt);
    // The a and the b go to the same cell in two separate frames, so the unknown position has to
    // last from one encode to the next.
    std::string out = encodeTouched(encoder, screen);
    screen.printText("b", false);
    out += encodeTouched(encoder, screen);
    EXPECT_EQ(out, "\x1b[6;80Ha\x1b[6;80Hb");
}

TEST(FrameEncoder, CursorVisibilityGoesOutOnlyWhenItChanges) {
    CellScreen screen;
    FrameEncoder encoder(sixteenColors);
    screen.locate(1, 1, false);
    // No cell was printed, so the visibility goes out alone, without a move or a colour.
    EXPECT_EQ(encodeTouched(encoder, screen), "\x1b[?25l");  // unknown at first
    screen.printText("a", false);
    EXPECT_EQ(encodeTouched(encoder, screen), "\x1b[H\x1b[0;37;40ma");
    // No cell was touched and the visibility is as last sent, so the frame is empty.
    EXPECT_EQ(encodeTouched(encoder, screen), "");
    screen.locate(1, 1, true);
    EXPECT_EQ(encodeTouched(encoder, screen), "\x1b[?25h");
}

TEST(FrameEncoder, EachCellOfTheSetGoesOutOnceAndNoOtherCell) {
    CellScreen screen;
    // All three glyphs land on 5,5, and only the last, c, is left there to be sent.
    for (char glyph : std::string_view("abc")) {
        screen.locate(5, 5, std::nullopt);
        screen.printText(std::string(1, glyph), false);
    }
    screen.printText("de", false);
    FrameEncoder encoder(sixteenColors);
    std::string out;
    // The d in column 6 was printed too but is not in the set, so it is stepped over with a
    // one-column move. The set decides what goes out, not what was touched.
    encoder.encode(screen, cellsAt({{5, 5}, {5, 7}}), out);
    EXPECT_EQ(out, "\x1b[5;5H\x1b[0;37;40mc\x1b[Ce\x1b[?25h");
}

TEST(FrameEncoder, EncodeAppendsToWhatIsAlreadyInTheBuffer) {
    CellScreen screen;
    screen.printText("a", false);
    FrameEncoder encoder(sixteenColors);
    // A caller can gather several pieces in one buffer, so encode must not clear what it is given.
    std::string out = "before";
    encoder.encode(screen, screen.takeTouched(), out);
    EXPECT_EQ(out, "before\x1b[H\x1b[0;37;40ma\x1b[?25h");
}

TEST(FrameEncoder, AfterForgetTheSameCellsGoOutInFullAgain) {
    CellScreen screen;
    screen.setColor(pc::yellow, pc::red, std::nullopt);
    screen.locate(7, 30, false);
    screen.printText("HELP", false);
    FrameEncoder encoder(sixteenColors);
    std::string first;
    // Unlike takeTouched, drawn still holds the cells after an encode, so the same four can be
    // sent three times.
    encoder.encode(screen, screen.drawn(), first);
    ASSERT_EQ(first, "\x1b[?25l\x1b[7;30H\x1b[0;93;41mHELP");

    std::string again;
    encoder.encode(screen, screen.drawn(), again);
    // The colours and visibility are known from the first frame. After HELP the cursor is in
    // column 34, so the move back is still needed.
    EXPECT_EQ(again, "\x1b[7;30HHELP");

    // Forgetting covers the cursor, the pen and the visibility together: the repaint has to
    // include the hide and the colour reset as well as the move.
    encoder.forget();
    std::string repaint;
    encoder.encode(screen, screen.drawn(), repaint);
    EXPECT_EQ(repaint, first);
}

// The end reaches a row below the last drawn one whatever the window's
// size: that row, an index down (a scroll where it is the window's last),
// then down and across, each move in its shortest form.
TEST(FrameEncoder, EndResetsAttributesAndShowsTheCursorBelowTheLastDrawnRow) {
    const struct {
        // The first number is the last drawn row, the pair is where the cursor should end. For 22
        // and 24,80 the index goes down to row 23, one step down reaches 24, and 79 steps across
        // from column 1 reach 80.
        EndPosition end;
        // The literals are split before D because D is a hex digit and would otherwise be read as
        // part of the \x1b escape.
        std::string_view bytes;
    } cases[] = {
        // clang-format off
        {{22, {23, 1}},   "\x1b[0m\x1b[22H\x1b" "D\x1b[?25h"},
        {{22, {24, 80}},  "\x1b[0m\x1b[22H\x1b" "D\x1b[B\x1b[79C\x1b[?25h"},
        // A larger terminal's own position, off the 80x25 grid.
        {{22, {40, 100}}, "\x1b[0m\x1b[22H\x1b" "D\x1b[17B\x1b[99C\x1b[?25h"},
        {{1, {2, 2}},     "\x1b[0m\x1b[H\x1b" "D\x1b[C\x1b[?25h"},
        // clang-format on
    };
    for (const auto& c : cases) {
        CellScreen screen;
        FrameEncoder encoder(sixteenColors);
        // Grey on red leaves the pen away from the terminal's default, so the reset in the end has
        // something to undo.
        screen.setColor(pc::lightGrey, pc::red, std::nullopt);
        screen.locate(c.end.cursor.row, c.end.cursor.column, true);
        screen.printText("M", false);
        encodeTouched(encoder, screen);
        // The frame before has already shown the cursor, yet the end sends the show again rather
        // than rely on what the encoder remembers.
        EXPECT_EQ(encodeEnd(encoder, c.end), c.bytes)
            << "to " << c.end.cursor.row << "," << c.end.cursor.column;

        // After the end, the colours start from a reset and the cursor from
        // a full move again.
        screen.locate(3, 1, std::nullopt);
        screen.printText("c", false);
        // The show is not repeated here: after the end the visibility counts as known, while the
        // pen and the position do not.
        EXPECT_EQ(encodeTouched(encoder, screen), "\x1b[3H\x1b[0;37;41mc");
    }
}

// ---------------------------------------------------------------------------
// Colours

struct PaletteRow {
    // Equals the row's index in paletteRows, which the tests rely on when they look a colour up by
    // its number.
    CellColor pc;
    // The terminal numbers swap red and blue against the PC ones: PC 1 is 34 and PC 4 is 31. The
    // bright eight start at 90 instead of 30.
    std::string_view foreground;  // 16-colour SGR parameter
    std::string_view background;  // empty: not a background colour
    std::string_view vga;         // r;g;b
};

// clang-format off
constexpr PaletteRow paletteRows[] = {
    {0, "30", "40", "0;0;0"},       {1, "34", "44", "0;0;170"},
    {2, "32", "42", "0;170;0"},     {3, "36", "46", "0;170;170"},
    {4, "31", "41", "170;0;0"},     {5, "35", "45", "170;0;170"},
    {6, "33", "43", "170;85;0"},    {7, "37", "47", "170;170;170"},
    {8, "90", "", "85;85;85"},      {9, "94", "", "85;85;255"},
    {10, "92", "", "85;255;85"},    {11, "96", "", "85;255;255"},
    {12, "91", "", "255;85;85"},    {13, "95", "", "255;85;255"},
    {14, "93", "", "255;255;85"},   {15, "97", "", "255;255;255"},
};
// clang-format on

std::string colourOfOneCell(TerminalStyle style, CellColor foreground, CellColor background) {
    // For blue on black in sixteen colours, what is left after the cut is "\x1b[0;34;40m".
    CellScreen screen;
    screen.setColor(foreground, background, std::nullopt);
    screen.printText("x", false);
    FrameEncoder encoder(style);
    std::string out = encodeTouched(encoder, screen);
    const std::string_view prefix = "\x1b[H";
    const std::string_view suffix = "x\x1b[?25h";
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(out.starts_with(prefix) && out.ends_with(suffix)) << out;
    return out.substr(prefix.size(), out.size() - prefix.size() - suffix.size());
}

// A PC colour's SGR parameters in a style: the terminal's sixteen colours
// by number, or the exact VGA colour by red, green and blue.
std::string foregroundIn(TerminalStyle style, const PaletteRow& row) {
    // PC colour 6 gives "33" in sixteen colours and "38;2;170;85;0" in 24-bit ones. A foreground
    // is introduced by 38, a background by 48.
    return style.trueColor ? "38;2;" + std::string(row.vga) : std::string(row.foreground);
}

std::string backgroundIn(TerminalStyle style, const PaletteRow& row) {
    return style.trueColor ? "48;2;" + std::string(row.vga) : std::string(row.background);
}

// Every PC colour in every style, as a foreground over black and as a
// background under light grey.
TEST(FrameEncoder, PcColoursMapToEachStylesColours) {
    const PaletteRow& black = paletteRows[pc::black];
    const PaletteRow& lightGrey = paletteRows[pc::lightGrey];
    for (const TerminalStyle style : {sixteenColors, trueColors}) {
        for (const PaletteRow& row : paletteRows) {
            SCOPED_TRACE(std::string(style.trueColor ? "24-bit" : "16-colour") +
                         " style, PC colour " + std::to_string(row.pc));
            // Both colours come after one reset in a single sequence, the foreground first. Red
            // over black in 24-bit is "\x1b[0;38;2;170;0;0;48;2;0;0;0m".
            EXPECT_EQ(
                colourOfOneCell(style, row.pc, pc::black),
                "\x1b[0;" + foregroundIn(style, row) + ";" + backgroundIn(style, black) + "m");
            // Colours 8 to 15 exist only as foregrounds, so each style gets sixteen foreground
            // checks and eight background ones.
            if (!row.background.empty()) {
                EXPECT_EQ(colourOfOneCell(style, pc::lightGrey, row.pc),
                          "\x1b[0;" + foregroundIn(style, lightGrey) + ";" +
                              backgroundIn(style, row) + "m");
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Glyphs

std::string glyphOfOneCell(TerminalStyle style, std::uint8_t byte) {
    // Prints one byte in the default light grey on black and returns what is sent for the glyph
    // alone, which may be one byte or several.
    CellScreen screen;
    // The string is built with its length, so byte 0 is printed as a glyph instead of ending the
    // text.
    screen.printText(std::string(1, static_cast<char>(byte)), false);
    FrameEncoder encoder(style);
    std::string out = encodeTouched(encoder, screen);
    const std::string_view prefix = "\x1b[H\x1b[0;37;40m";
    const std::string_view suffix = "\x1b[?25h";
    EXPECT_TRUE(out.starts_with(prefix) && out.ends_with(suffix)) << out;
    return out.substr(prefix.size(), out.size() - prefix.size() - suffix.size());
}

TEST(FrameEncoder, GlyphsGoOutAsUtf8) {
    // The bytes are code page 437 positions. Those below 0x20 are pictures there, so 0x05 must
    // reach the terminal as a suit and not as a control code, and 0 goes out as a blank.
    const struct {
        std::uint8_t byte;
        std::string_view utf8;
    } cases[] = {
        {0x05, "\xe2\x99\xa3"},  // club suit, not a control code
        {0xdb, "\xe2\x96\x88"},  // full block
        {0xdc, "\xe2\x96\x84"},  // lower half block
        {0xdf, "\xe2\x96\x80"},  // upper half block
        {0xcd, "\xe2\x95\x90"},  // double horizontal line
        {0x82, "\xc3\xa9"},      // e acute: two bytes
        {0xff, "\xc2\xa0"},      // no-break space
        {0x00, " "},
        {'A', "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("byte " + std::to_string(c.byte));
        EXPECT_EQ(glyphOfOneCell(sixteenColors, c.byte), c.utf8);
    }
}

TEST(FrameEncoder, WithoutUtf8EveryGlyphIsOnePrintableAsciiByte) {
    const struct {
        std::uint8_t byte;
        std::string_view ascii;
    } cases[] = {
        {0x05, "*"}, {0xdb, "#"}, {0xdc, "_"}, {0xdf, "\""}, {0xcd, "="},
        {0x7f, "^"}, {'A', "A"},  {'~', "~"},  {' ', " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("byte " + std::to_string(c.byte));
        EXPECT_EQ(glyphOfOneCell(asciiOnly, c.byte), c.ascii);
    }
    // Every byte must fill exactly one column: a control code or a second byte would shift the
    // rest of the row. Bytes that are printable ASCII already stay as they are.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string glyph = glyphOfOneCell(asciiOnly, static_cast<std::uint8_t>(byte));
        // This stops the test on a wrong size, so that glyph[0] below is read only from a string
        // that has one.
        ASSERT_EQ(glyph.size(), 1u) << "byte " << byte;
        EXPECT_TRUE(glyph[0] >= 0x20 && glyph[0] <= 0x7e) << "byte " << byte;
        if (byte >= 0x20 && byte <= 0x7e) {
            EXPECT_EQ(glyph[0], byte);
        }
    }
}

// ---------------------------------------------------------------------------
// Decoding: what the bytes do to a terminal

// Draws like the help program: a box over what the shell left, a footer
// line to the right edge, a menu and a page in several colours.
void drawBoxAndMenu(CellScreen& screen) {
    // Fills the screen with letters that count as found, not drawn. They must not be sent, and
    // differences reports any that reach the terminal.
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            screen.setFound(row, column, Cell{'s', pc::lightGrey, pc::blue});
        }
    }
    screen.setColor(pc::lightGrey, pc::black, pc::black);
    screen.locate(22, 1, false);
    // A full row of 80 ends in the last column, so the move to the footer has to start from an
    // unknown cursor.
    screen.printText(std::string(screenColumns, '\xcd'), false);
    screen.locate(23, 1, std::nullopt);
    screen.printText("Type a letter, or ESC to leave", true);

    screen.setColor(pc::red, pc::black, std::nullopt);
    screen.locate(6, 21, std::nullopt);
    // The top edge covers columns 21 to 59. Each row below keeps to that width: one block, 37
    // spaces and one block make 39.
    screen.printText(std::string(39, '\xdc'), true);
    for (int row = 7; row <= 19; ++row) {
        screen.setColor(pc::red, pc::black, std::nullopt);
        screen.locate(row, 21, std::nullopt);
        screen.printText("\xdb", false);
        screen.setColor(pc::brightWhite, pc::red, std::nullopt);
        screen.printSpaces(37);
        screen.setColor(pc::red, pc::black, std::nullopt);
        screen.printText("\xdb", true);
    }
    screen.locate(20, 21, std::nullopt);
    screen.printText(std::string(39, '\xdf'), true);

    screen.setColor(pc::yellow, pc::red, std::nullopt);
    screen.locate(7, 33, std::nullopt);
    screen.printText("HELP  TOPICS", false);
    for (int row = 8; row <= 18; ++row) {
        screen.setColor(pc::lightCyan, pc::red, std::nullopt);
        screen.locate(row, 22, std::nullopt);
        // Row 8 gets A and row 18 gets K.
        screen.printText(std::string(1, static_cast<char>('A' + row - 8)), false);
        // Only the foreground changes, so the red background stays for the rest of the entry.
        screen.setColor(pc::brightWhite, std::nullopt, std::nullopt);
        screen.printText(" - a topic of the shell", false);
    }
    screen.setColor(pc::darkGrey, pc::red, std::nullopt);
    screen.locate(20, 45, std::nullopt);
    // Written over part of the bottom edge drawn above, so the last print to a cell is the one
    // that must show.
    screen.printText("ESC=EXIT", true);
}

void drawPage(CellScreen& screen) {
    screen.setColor(pc::yellow, pc::red, std::nullopt);
    screen.locate(8, 23, std::nullopt);
    // Twelve blanks, twelve letters and twelve blanks cover columns 23 to 58, which wipes the menu
    // entry from there to the inner edge of the box.
    screen.printText(std::string(12, ' ') + "THE  CREDITS" + std::string(12, ' '), true);
    for (int row = 9; row <= 17; ++row) {
        screen.setColor(pc::brightWhite, std::nullopt, std::nullopt);
        screen.locate(row, 23, std::nullopt);
        // The two bytes above 0x7f take one column each but several bytes in UTF-8, so the encoder
        // has to count the cursor in cells and not in bytes sent.
        screen.printText("  a line of help text, \x82 and \x9c     ", true);
    }
    screen.setColor(pc::black, pc::red, std::nullopt);
    screen.locate(18, 22, std::nullopt);
    // 25 spaces, the suit and 11 spaces make 37, the whole inside of the box from column 22 to 58.
    screen.printSpaces(25);
    screen.printText("\x05", false);
    screen.printSpaces(11);
    screen.setColor(pc::lightGrey, pc::red, std::nullopt);
    screen.locate(20, 45, std::nullopt);
    // Starts in the same column as ESC=EXIT and is longer, so nothing of the old text is left.
    screen.printText("SPACEBAR=MENU", true);
}

// Every drawn cell as drawn, every other cell untouched by the bytes.
std::vector<std::string> differences(const TinyTerminal& terminal, const CellScreen& screen) {
    std::vector<std::string> found;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.at(row, column);
            // An undrawn cell must still be unwritten: even a blank sent to it counts as a
            // difference. Drawn cells are compared by PC glyph and colour numbers, so one
            // expectation serves both colour styles.
            const TinyTerminal::Cell want =
                screen.drawn().test(cellIndex(row, column))
                    ? TinyTerminal::Cell{cell.glyph, cell.foreground, cell.background}
                    : TinyTerminal::unwritten;
            const TinyTerminal::Cell& got = terminal.at(row, column);
            // Five are enough for a message. The list is empty only when the whole screen matches.
            if (got != want && found.size() < 5) {
                found.push_back(std::to_string(row) + "," + std::to_string(column) + ": got " +
                                std::to_string(got.glyph) + " " + std::to_string(got.foreground) +
                                "/" + std::to_string(got.background) + ", want " +
                                std::to_string(want.glyph) + " " + std::to_string(want.foreground) +
                                "/" + std::to_string(want.background));
            }
        }
    }
    return found;
}

std::string printed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class FrameEncoderDecoding : public testing::TestWithParam<TerminalStyle> {};

// Runs one encoder and one terminal through two frames, a repaint after a disturbance and the end,
// so a mistake in what the encoder remembers shows as wrong cells later on.
TEST_P(FrameEncoderDecoding, FramesShowOnTheTerminalCellForCell) {
    CellScreen screen;
    FrameEncoder encoder(GetParam());
    TinyTerminal terminal;

    drawBoxAndMenu(screen);
    terminal.feed(encodeTouched(encoder, screen));
    // The message after << is worked out only on failure, so the second comparison costs nothing
    // when the test passes.
    EXPECT_TRUE(differences(terminal, screen).empty()) << printed(differences(terminal, screen));
    EXPECT_FALSE(terminal.cursorVisible);

    drawPage(screen);
    // Only the page's cells are sent now. The box edges and the footer are right only if the first
    // frame put them there and this one left them alone.
    terminal.feed(encodeTouched(encoder, screen));
    EXPECT_TRUE(differences(terminal, screen).empty()) << printed(differences(terminal, screen));

    // Another program moved the cursor and changed the colours meanwhile.
    terminal.feed("\x1b[3;3H\x1b[0;35;42m");
    encoder.forget();
    std::string repaint;
    // No cell is touched at this point, so the repaint asks for all drawn cells. Without the
    // forget before it, moves and colours could be left out that the terminal no longer has.
    encoder.encode(screen, screen.drawn(), repaint);
    terminal.feed(repaint);
    EXPECT_TRUE(differences(terminal, screen).empty()) << printed(differences(terminal, screen));

    terminal.feed(encodeEnd(encoder, {22, {23, 1}}));
    EXPECT_EQ(terminal.cursor, (Position{23, 1}));
    EXPECT_TRUE(terminal.cursorVisible);
    // The terminal gives -1 for its own default colours, which the reset in the end must bring
    // back.
    EXPECT_EQ(terminal.foreground, -1);
    EXPECT_EQ(terminal.background, -1);
}

// The ASCII style is not run here because its glyphs cannot be read back to one byte: 0xdb and the
// plain # both go out as #.
INSTANTIATE_TEST_SUITE_P(Styles, FrameEncoderDecoding, testing::Values(sixteenColors, trueColors),
                         [](const testing::TestParamInfo<TerminalStyle>& info) {
                             // Test names may hold only letters, digits and underscores.
                             return info.param.trueColor ? "TrueColour" : "SixteenColours";
                         });

}  // namespace
}  // namespace console::vt
