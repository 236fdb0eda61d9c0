// The matrix's key names as the keys a user presses on a browser's
// keyboard: each a key code, held down with its modifiers, so that the
// browser makes the key events a real keyboard makes and xterm.js encodes
// them as it does for a user.

// The key names whose browser key code is another word.
const namedKeys = new Map([
    ['space', 'Space'],
    ['Escape', 'Escape'],
    ['Home', 'Home'],
    ['Up', 'ArrowUp'],
    ['PgUp', 'PageUp'],
    ['Left', 'ArrowLeft'],
    ['bracketright', 'BracketRight'],
]);

const modifierKeys = new Map([
    ['ctrl', 'Control'],
    ['alt', 'Alt'],
    ['shift', 'Shift'],
]);

// The modifiers to hold and the key code to press for a matrix key name
// ("F7", "ctrl+F5", "alt+bracketright", "K"), or null for a name the
// matrix does not have.
export function keyPress(name) {
    const parts = name.split('+');
    const key = parts.pop();
    const modifiers = [];
    for (const part of parts) {
        if (!modifierKeys.has(part)) return null;
        modifiers.push(modifierKeys.get(part));
    }
    let code = namedKeys.get(key);
    if (!code && /^[a-z]$/.test(key)) code = `Key${key.toUpperCase()}`;
    if (!code && /^[A-Z]$/.test(key)) {
        // A capital as a user types it: with Shift.
        modifiers.push('Shift');
        code = `Key${key}`;
    }
    if (!code && /^F([1-9]|1[0-2])$/.test(key)) code = key;
    return code ? { modifiers, code } : null;
}

// Presses `press` on puppeteer's keyboard: modifiers down, the key, then
// the modifiers up again in the reverse order.
export async function pressKey(keyboard, press) {
    for (const modifier of press.modifiers) await keyboard.down(modifier);
    await keyboard.press(press.code);
    for (const modifier of [...press.modifiers].reverse()) await keyboard.up(modifier);
}
