// The page: one xterm.js terminal of 80x25, joined by a websocket to the
// pseudo-terminal that the server runs the relay on, and a way for the
// driver to read every cell the terminal holds.
import { Terminal } from '/xterm.mjs';

// As a web terminal has it: only the size is set.
const terminal = new Terminal({ cols: 80, rows: 25 });
terminal.open(document.getElementById('terminal'));
terminal.focus();

const socket = new WebSocket(`ws://${location.host}/pty`);
socket.binaryType = 'arraybuffer';
socket.onmessage = (message) => terminal.write(new Uint8Array(message.data));
// What the terminal sends: keys as it encodes them, and its answers.
terminal.onData((text) => socket.send(text));
terminal.onBinary((bytes) => socket.send(Uint8Array.from(bytes, (c) => c.charCodeAt(0))));
window.connected = new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error('the websocket to the pty failed'));
});

function colorOf(mode, value) {
    if (mode === 'default') return { mode };
    return { mode, value };
}

function modeOf(isDefault, isPalette) {
    if (isDefault) return 'default';
    return isPalette ? 'palette' : 'rgb';
}

// The visible screen, top row first: each cell's characters, its colours
// as the buffer holds them and the attributes that change how a colour
// is drawn; and the cursor. Nothing is mapped here: the driver decides
// what each cell shows.
window.readScreen = () => {
    const buffer = terminal.buffer.active;
    const cell = buffer.getNullCell();
    const rows = [];
    for (let y = 0; y < terminal.rows; ++y) {
        const line = buffer.getLine(buffer.baseY + y);
        const row = [];
        for (let x = 0; x < terminal.cols; ++x) {
            line.getCell(x, cell);
            row.push({
                chars: cell.getChars(),
                width: cell.getWidth(),
                fg: colorOf(modeOf(cell.isFgDefault(), cell.isFgPalette()), cell.getFgColor()),
                bg: colorOf(modeOf(cell.isBgDefault(), cell.isBgPalette()), cell.getBgColor()),
                bold: cell.isBold() !== 0,
                dim: cell.isDim() !== 0,
                inverse: cell.isInverse() !== 0,
                invisible: cell.isInvisible() !== 0,
            });
        }
        rows.push(row);
    }
    // The public API has no cursor visibility; the core's flag is what the
    // renderer draws the cursor by.
    const hidden = terminal._core?.coreService?.isCursorHidden;
    return {
        rows,
        cursor: {
            row: buffer.cursorY + 1,
            column: buffer.cursorX + 1,
            hidden: typeof hidden === 'boolean' ? hidden : null,
        },
        boldIsBright: terminal.options.drawBoldTextInBrightColors !== false,
    };
};
