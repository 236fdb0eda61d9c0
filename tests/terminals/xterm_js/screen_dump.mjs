// What xterm.js shows, as a dump in the fixtures' format
// (tests/terminals/screen_dump.h) for screen_check to compare: each cell's
// glyph, and its colours mapped back to PC colour numbers the way
// xterm.js's renderer draws them.

// The PC colour of ANSI colour `index` (0-15), which has red and blue the
// other way round; as tests/support/pc_palette.h has it.
function pcOfAnsi(index) {
    const pcOfAnsiHue = [0, 4, 2, 6, 1, 5, 3, 7];
    return pcOfAnsiHue[index % 8] + (index >= 8 ? 8 : 0);
}

// The VGA's exact RGB values, by PC colour.
const vga = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

// The dump's signs for colours that are no PC colour.
const defaultSign = '.';
const otherSign = '?';

// Marks for the colour pairs, in the order they first show, as the C++
// writer of dumps has them; past these, the letters of Latin Extended-A.
const asciiMarks =
    'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*&%$@!~^<>()[]{}';

function markNumber(number) {
    if (number < asciiMarks.length) return asciiMarks[number];
    return String.fromCodePoint(0x100 + number - asciiMarks.length);
}

// A buffer colour ({mode, value}) as the dump writes it.
function colorText(color) {
    switch (color.mode) {
    case 'default':
        return defaultSign;
    case 'palette':
        return color.value < 16 ? String(pcOfAnsi(color.value)) : otherSign;
    default: {
        const pc = vga.indexOf(color.value);
        return pc >= 0 ? String(pc) : otherSign;
    }
    }
}

// The colours a cell is drawn in, as xterm.js's renderer decides them:
// inverse swaps foreground and background first, then bold draws the
// first eight palette colours bright; a dim foreground is drawn half
// transparent, which is no PC colour.
function cellColors(cell, boldIsBright) {
    let fg = cell.fg;
    let bg = cell.bg;
    if (cell.inverse) [fg, bg] = [bg, fg];
    if (cell.bold && boldIsBright && fg.mode === 'palette' && fg.value < 8) {
        fg = { mode: 'palette', value: fg.value + 8 };
    }
    let foreground = colorText(fg);
    let background = colorText(bg);
    // An inverted default is the other default: the default foreground as
    // a background is no default background.
    if (cell.inverse) {
        if (fg.mode === 'default') foreground = otherSign;
        if (bg.mode === 'default') background = otherSign;
    }
    if (cell.dim) foreground = otherSign;
    return `${foreground}/${background}`;
}

// A cell's glyph: one code point. An empty cell, an invisible one and the
// right half of a wide glyph (whose left half holds it) show a space; a
// cell of several code points that make no one is a glyph the dump cannot
// tell.
function cellGlyph(cell) {
    if (cell.chars === '' || cell.width === 0 || cell.invisible) return ' ';
    const codePoints = [...cell.chars.normalize('NFC')];
    return codePoints.length === 1 ? codePoints[0] : '\u{fffd}';
}

function rowLabel(row) {
    return String(row).padStart(2, '0') + '|';
}

// The dump of `screen` (what the page's readScreen returns) headed by
// `comment` lines.
export function screenDump(screen, comment) {
    const marks = new Map();
    const textRows = [];
    const colorRows = [];
    screen.rows.forEach((cells, index) => {
        let text = rowLabel(index + 1);
        let colors = rowLabel(index + 1);
        for (const cell of cells) {
            const pair = cellColors(cell, screen.boldIsBright);
            if (!marks.has(pair)) marks.set(pair, markNumber(marks.size));
            text += cellGlyph(cell);
            colors += marks.get(pair);
        }
        textRows.push(text + '|');
        colorRows.push(colors + '|');
    });
    const lines = comment.split('\n').map((line) => `# ${line}`);
    lines.push(`legend ${[...marks].map(([pair, mark]) => `${mark}=${pair}`).join(' ')}`);
    const { row, column, hidden } = screen.cursor;
    if (hidden !== null) lines.push(`cursor ${row};${column} ${hidden ? 'hidden' : 'shown'}`);
    lines.push(...textRows, ...colorRows);
    return lines.join('\n') + '\n';
}
