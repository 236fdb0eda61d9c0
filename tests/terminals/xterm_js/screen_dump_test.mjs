// The reader of xterm.js's buffer: each cell's colours as xterm.js draws
// them, and no PC colour for one that is none.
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
    const lines = screenDump(screen, 'test').split('\n');
    const legend = new Map(lines.find((line) => line.startsWith('legend ')).split(' ').slice(1)
        .map((entry) => [entry[0], entry.slice(2)]));
    const rows = lines.filter((line) => /^\d\d\|/.test(line));
    assert.equal(rows.length, 50);
    return { glyph: [...rows[0]][3], colors: legend.get(rows[25][3]) };
}

test('colours map to PC colours as xterm.js draws them', () => {
    const cases = [
        [{ fg: palette(1), bg: palette(4) }, '4/1'],
        [{ fg: palette(9), bg: palette(0) }, '12/0'],
        [{ fg: rgb(0xffff55), bg: rgb(0xaa0000) }, '14/4'],
        [{ bg: palette(12) }, '2/9'],
        [{ fg: defaultColor, bg: defaultColor }, './.'],
        [{ fg: palette(100), bg: rgb(0x123456) }, '?/?'],
        // Bold draws the lower eight of the palette bright, not RGB.
        [{ fg: palette(0), bold: true }, '8/1'],
        [{ fg: rgb(0x000000), bold: true }, '0/1'],
        // Inverse swaps the colours before bold brightens the foreground.
        [{ fg: palette(7), inverse: true, bold: true }, '9/7'],
        [{ fg: defaultColor, bg: defaultColor, inverse: true }, '?/?'],
        [{ dim: true }, '?/1'],
    ];
    for (const [cell, colors] of cases) {
        assert.equal(firstCell(screenWith(cell)).colors, colors, JSON.stringify(cell));
    }
    assert.equal(firstCell(screenWith({ fg: palette(0), bold: true }, false)).colors, '0/1');
});

test('each cell is one glyph as xterm.js draws it', () => {
    const cases = [
        [{ chars: '█' }, '█'],
        [{ chars: '' }, ' '],
        [{ chars: '', width: 0 }, ' '],
        [{ invisible: true }, ' '],
        [{ chars: 'e\u0301' }, 'é'],
        [{ chars: 'x\u0301\u0302' }, '\u{fffd}'],
    ];
    for (const [cell, glyph] of cases) {
        assert.equal(firstCell(screenWith(cell)).glyph, glyph, JSON.stringify(cell));
    }
});

test('the cursor line says where the cursor is and whether it shows', () => {
    const screen = screenWith({});
    assert.match(screenDump(screen, 'test'), /^legend .*\ncursor 23;1 shown\n01\|/m);
    screen.cursor.hidden = true;
    assert.match(screenDump(screen, 'test'), /^cursor 23;1 hidden$/m);
    screen.cursor.hidden = null;
    assert.doesNotMatch(screenDump(screen, 'test'), /^cursor/m);
});
