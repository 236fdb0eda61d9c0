// The reader of xterm.js's buffer: each cell's colours as xterm.js draws
// them, and no guess for a colour that is no PC colour.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { screenDump } from './screen_dump.mjs';

const palette = (value) => ({ mode: 'palette', value });
const rgb = (value) => ({ mode: 'rgb', value });
const defaultColor = { mode: 'default' };

// A screen of letters in ANSI green on blue (PC 2/1) with `cell` at row 1,
// column 1.
function screenWith(cell, boldIsBright = true) {
    const rows = [];
    for (let y = 0; y < 25; ++y) {
        const row = [];
        for (let x = 0; x < 80; ++x) {
            row.push({ chars: 'x', width: 1, fg: palette(2), bg: palette(4), bold: false,
                dim: false, inverse: false, invisible: false });
        }
        rows.push(row);
    }
    rows[0][0] = { ...rows[0][1], ...cell };
    return { rows, cursor: { row: 23, column: 1, hidden: false }, boldIsBright };
}

// The first cell's glyph and colours as the dump writes them.
function firstCell(screen) {
    const { text, problems } = screenDump(screen, 'test');
    const lines = text.split('\n');
    const legend = new Map(lines.find((line) => line.startsWith('legend ')).split(' ').slice(1)
        .map((entry) => [entry[0], entry.slice(2)]));
    const rows = lines.filter((line) => /^\d\d\|/.test(line));
    assert.equal(rows.length, 50);
    return { glyph: [...rows[0]][3], colors: legend.get(rows[25][3]), problems };
}

test('palette, RGB and default colours map to PC colours', () => {
    const cases = [
        [{ fg: palette(1), bg: palette(4) }, '4/1'],
        [{ fg: palette(9), bg: palette(0) }, '12/0'],
        [{ fg: rgb(0xffff55), bg: rgb(0xaa0000) }, '14/4'],
        [{ fg: defaultColor, bg: defaultColor }, '7/0'],
    ];
    for (const [cell, colors] of cases) {
        assert.deepEqual(firstCell(screenWith(cell)), { glyph: 'x', colors, problems: [] },
            JSON.stringify(cell));
    }
});

test('bold draws the lower eight bright, as xterm.js does unless told not to', () => {
    assert.equal(firstCell(screenWith({ fg: palette(0), bold: true })).colors, '8/1');
    assert.equal(firstCell(screenWith({ fg: palette(0), bold: true }, false)).colors, '0/1');
    assert.equal(firstCell(screenWith({ fg: rgb(0x000000), bold: true })).colors, '0/1');
});

test('inverse swaps the colours before bold brightens the foreground', () => {
    // ANSI white on blue, inverted and bold: bright blue on light grey.
    const cell = { fg: palette(7), bg: palette(4), inverse: true, bold: true };
    assert.equal(firstCell(screenWith(cell)).colors, '9/7');
    assert.equal(firstCell(screenWith({ fg: defaultColor, bg: defaultColor, inverse: true }))
        .colors, '0/7');
});

test('an empty cell and the right half of a wide glyph show a space', () => {
    assert.equal(firstCell(screenWith({ chars: '' })).glyph, ' ');
    assert.equal(firstCell(screenWith({ chars: '', width: 0 })).glyph, ' ');
});

test('a cell that is no PC cell is named, not guessed', () => {
    const cases = [
        [{ fg: palette(100) }, /foreground palette colour 100/],
        [{ fg: rgb(0x123456) }, /foreground RGB #123456/],
        [{ bg: palette(12) }, /background 9 is no PC background/],
        [{ dim: true }, /drawn dim/],
        [{ invisible: true }, /drawn invisible/],
        [{ chars: 'e\u0301' }, /2 code points/],
    ];
    for (const [cell, why] of cases) {
        const { problems } = firstCell(screenWith(cell));
        assert.equal(problems.length, 1, JSON.stringify(cell));
        assert.match(problems[0], /^row 1, column 1: /);
        assert.match(problems[0], why);
    }
});

test('the cursor line says where the cursor is and whether it shows', () => {
    const screen = screenWith({});
    assert.match(screenDump(screen, 'test').text, /^cursor 23;1 shown$/m);
    screen.cursor.hidden = true;
    assert.match(screenDump(screen, 'test').text, /^cursor 23;1 hidden$/m);
    screen.cursor.hidden = null;
    assert.doesNotMatch(screenDump(screen, 'test').text, /^cursor/m);
});
