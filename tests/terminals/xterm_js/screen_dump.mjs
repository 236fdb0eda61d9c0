// What xterm.js shows, as a dump in the whole-screen fixtures' format
// (tests/support/screen_fixture.h), for screen_check to compare: each cell's
// glyph, and its colours mapped back to PC colour numbers the way xterm.js
// draws them.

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

// The page sets the theme's default colours to these.
const defaultForeground = 7;
const defaultBackground = 0;

// The fixtures' own marks for the pairs the help draws, so that a dump
// reads like the fixture it is compared with; other pairs get spare marks.
const knownMarks = new Map([
    ['2/1', '.'], ['15/4', 'W'], ['14/4', 'Y'], ['0/4', 'k'], ['7/4', 'g'],
    ['8/4', 'd'], ['0/0', 'K'], ['11/0', 'c'], ['15/0', 'w'], ['7/0', 'L'],
]);
const spareMarks = [...'0123456789ABCDEFGHIJMNOPQRSTUVXZabefhijlmnopqrstuvxyz!$%&*+-/:;<>?@^_~']
    .filter((mark) => ![...knownMarks.values()].includes(mark));

// The PC colour a buffer colour shows as, or a reason why it is none.
function pcColor(color, fallback) {
    switch (color.mode) {
    case 'default':
        return { pc: fallback };
    case 'palette':
        if (color.value < 16) return { pc: pcOfAnsi(color.value) };
        return { why: `palette colour ${color.value}` };
    default: {
        const pc = vga.indexOf(color.value);
        if (pc >= 0) return { pc };
        return { why: `RGB #${color.value.toString(16).padStart(6, '0')}` };
    }
    }
}

// The colours a cell is drawn in, as xterm.js's renderer decides them:
// inverse swaps foreground and background first, then bold draws the
// first eight palette colours bright.
function cellColors(cell, boldIsBright) {
    let fg = cell.fg;
    let bg = cell.bg;
    let fgFallback = defaultForeground;
    let bgFallback = defaultBackground;
    if (cell.inverse) {
        [fg, bg] = [bg, fg];
        [fgFallback, bgFallback] = [bgFallback, fgFallback];
    }
    if (cell.bold && boldIsBright && fg.mode === 'palette' && fg.value < 8) {
        fg = { mode: 'palette', value: fg.value + 8 };
    }
    const foreground = pcColor(fg, fgFallback);
    const background = pcColor(bg, bgFallback);
    const whys = [];
    if (foreground.why) whys.push(`foreground ${foreground.why} is no PC colour`);
    if (background.why) whys.push(`background ${background.why} is no PC colour`);
    if (background.pc !== undefined && background.pc > 7) {
        whys.push(`background ${background.pc} is no PC background`);
    }
    if (cell.dim) whys.push('drawn dim');
    if (cell.invisible) whys.push('drawn invisible');
    return { foreground: foreground.pc, background: background.pc, whys };
}

// A cell's glyph: one code point; an empty cell shows a space, and so does
// the right half of a wide glyph, whose left half holds it.
function cellGlyph(cell) {
    if (cell.chars === '' || cell.width === 0) return { glyph: ' ' };
    const codePoints = [...cell.chars];
    if (codePoints.length === 1) return { glyph: codePoints[0] };
    return { glyph: '\u{fffd}', why: `holds ${codePoints.length} code points` };
}

function rowLabel(row) {
    return String(row).padStart(2, '0') + '|';
}

// The dump of `screen` (what the page's readScreen returns) headed by
// `comment`, and the cells that cannot be written as PC cells: while there
// are any, the dump says nothing true and `problems` names them.
export function screenDump(screen, comment) {
    const marks = new Map();
    const problems = [];
    const textRows = [];
    const colorRows = [];
    screen.rows.forEach((cells, index) => {
        const row = index + 1;
        let text = rowLabel(row);
        let colors = rowLabel(row);
        cells.forEach((cell, x) => {
            const glyph = cellGlyph(cell);
            const drawn = cellColors(cell, screen.boldIsBright);
            const whys = glyph.why ? [glyph.why, ...drawn.whys] : drawn.whys;
            if (whys.length > 0) problems.push(`row ${row}, column ${x + 1}: ${whys.join(', ')}`);
            const pair = `${drawn.foreground ?? defaultForeground}/${drawn.background ?? defaultBackground}`;
            if (!marks.has(pair)) {
                const used = new Set(marks.values());
                const mark = knownMarks.get(pair) ?? spareMarks.find((spare) => !used.has(spare));
                if (mark === undefined) problems.push(`row ${row}: more colour pairs than marks`);
                marks.set(pair, mark ?? '?');
            }
            text += glyph.glyph;
            colors += marks.get(pair);
        });
        textRows.push(text + '|');
        colorRows.push(colors + '|');
    });
    const legend = [...marks].map(([pair, mark]) => `${mark}=${pair}`).join(' ');
    const { row, column, hidden } = screen.cursor;
    const lines = comment.split('\n').map((line) => `# ${line}`);
    lines.push(`legend ${legend}`);
    if (hidden !== null) lines.push(`cursor ${row};${column} ${hidden ? 'hidden' : 'shown'}`);
    lines.push(...textRows, ...colorRows);
    return { text: lines.join('\n') + '\n', problems };
}
