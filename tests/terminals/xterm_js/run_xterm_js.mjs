// Tries rere in xterm.js, in a headless chromium, as a user of a web
// terminal would: the relay runs on a pseudo-terminal behind a websocket,
// xterm.js draws it in a page, keys are real key events in the browser and
// the screen is read back from xterm.js's own buffer. Serves the relay's
// requests as doc/terminal-matrix.md has them.
//
// usage: node run_xterm_js.mjs TERMINAL RELAY RERE REPORT
//   TERMINAL  xterm.js, the name the relay picks its key forms by
//   RELAY     the built terminal_relay; screen_check and the npm packages
//             (xterm_js/node_modules) are found beside it in the build tree
//   RERE      the built rere
//   REPORT    where the report goes; printed at the end. A screen that did
//             not show is kept beside it, as a dump and as a picture.
//
// Exits 0 when the relay passed and every screen xterm.js showed matched.
// run_terminal.sh hands `run_terminal.sh xterm.js ...` over to it.
import { execFile, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';

import { keyPress, pressKey } from './key_presses.mjs';
import { startPtyServer } from './pty_server.mjs';
import { screenDump } from './screen_dump.mjs';

// Seconds for the browser, the page and the relay to start, for the whole
// run, and milliseconds for a screen to show once the relay asks for it.
const startPatience = 60;
const runPatience = 150;
const showPatience = 20000;

if (process.argv.length !== 6) {
    process.stderr.write('usage: run_xterm_js.mjs TERMINAL RELAY RERE REPORT\n');
    process.exit(2);
}
const terminalName = process.argv[2];
const relay = fs.realpathSync(process.argv[3]);
const rere = fs.realpathSync(process.argv[4]);
const reportPath = path.resolve(process.argv[5]);
const buildDir = path.dirname(relay);
const require = createRequire(path.join(buildDir, 'xterm_js', 'package.json'));
const screenCheck = path.join(buildDir, 'screen_check');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rere-xterm-js.'));
// The relay's notes and what this driver found, in the order they came.
const report = [];
const cleanups = [];

function note(line) {
    report.push(line);
}

function failed(line) {
    note(`FAILED: ${line}`);
}

function passed() {
    return report.includes('result: passed') && !report.some((line) => line.startsWith('FAILED'));
}

// Where what the terminal showed for `fixture` is kept, when it was wrong.
function keptPath(fixture, extension) {
    return `${reportPath.replace(/\.txt$/, '')}.${fixture}.${extension}`;
}

async function cleanUp() {
    for (const cleanup of cleanups.reverse()) {
        try {
            await cleanup();
        } catch (error) {
            process.stderr.write(`xterm.js: while cleaning up: ${error.message}\n`);
        }
    }
    cleanups.length = 0;
    fs.rmSync(work, { recursive: true, force: true });
}

let stopping = false;
async function stop(why) {
    if (stopping) return;
    stopping = true;
    if (why) failed(why);
    const text = report.map((line) => `${line}\n`).join('');
    fs.mkdirSync(path.dirname(reportPath), { recursive: true });
    fs.writeFileSync(reportPath, text);
    process.stdout.write(text);
    await cleanUp();
    process.exit(passed() ? 0 : 1);
}

for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.on(signal, () => stop(`stopped by ${signal}`));
}

function deadlineError(what, seconds) {
    return sleep(seconds * 1000, null, { ref: false }).then(() => {
        throw new Error(`${what} took longer than ${seconds} s`);
    });
}

// The first chromium on PATH, or Debian's.
function chromiumPath() {
    for (const dir of (process.env.PATH ?? '').split(':')) {
        const candidate = path.join(dir, 'chromium');
        if (dir && fs.existsSync(candidate)) return candidate;
    }
    return '/usr/bin/chromium';
}

async function startBrowser() {
    const puppeteer = require('puppeteer-core');
    const profile = path.join(work, 'profile');
    fs.mkdirSync(profile);
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`,
    ];
    // Chromium's sandbox refuses root; nobody else needs it turned off.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const executablePath = chromiumPath();
    const browser = await puppeteer.launch({
        executablePath,
        ignoreDefaultArgs: true,
        args,
        pipe: true,
        defaultViewport: { width: 1024, height: 768 },
        timeout: startPatience * 1000,
    }).catch((error) => {
        throw new Error(`the browser (${executablePath}) did not start: ${error.message}`);
    });
    cleanups.push(async () => {
        // A browser that does not close in time is ended.
        await Promise.race([browser.close(), sleep(5000)]);
        browser.process()?.kill('SIGKILL');
    });
    note(`browser: ${await browser.version()}`);
    return browser;
}

async function openPage(browser, port) {
    const page = await browser.newPage();
    const console = fs.createWriteStream(path.join(work, 'page.log'));
    page.on('console', (message) => console.write(`${message.type()}: ${message.text()}\n`));
    page.on('pageerror', (error) => failed(`the page threw: ${error.message}`));
    await page.goto(`http://127.0.0.1:${port}/`, { timeout: startPatience * 1000 });
    await page.waitForFunction(() => window.connected !== undefined);
    await page.evaluate(() => window.connected);
    await page.focus('textarea.xterm-helper-textarea');
    return page;
}

// Reads xterm.js's screen until screen_check finds `fixture` on it, or
// until showPatience has passed; screen_check runs again only when the
// screen has changed.
async function show(page, fixture, cells, options) {
    const dumpPath = path.join(work, 'shown.txt');
    const deadline = Date.now() + showPatience;
    let last = null;
    let differences = '';
    while (Date.now() < deadline) {
        const dump = screenDump(await page.evaluate(() => window.readScreen()),
            `xterm.js, read for ${fixture}`);
        if (dump !== last) {
            last = dump;
            fs.writeFileSync(dumpPath, dump);
            const checked = await runScreenCheck([...options, fixture, dumpPath, cells]);
            if (checked.status === 0) return note(`shows ${fixture}`);
            if (checked.status !== 1) throw new Error(`screen_check failed: ${checked.output}`);
            differences = checked.output;
        }
        await sleep(20);
    }
    failed(`the terminal does not show ${fixture}`);
    for (const line of differences.trimEnd().split('\n')) note(line);
    fs.copyFileSync(dumpPath, keptPath(fixture, 'txt'));
    await page.screenshot({ path: keptPath(fixture, 'png') });
}

function runScreenCheck(args) {
    return new Promise((resolve) => {
        execFile(screenCheck, args, (error, stdout, stderr) => {
            const status = error ? (typeof error.code === 'number' ? error.code : -1) : 0;
            resolve({ status, output: stdout + stderr });
        });
    });
}

async function press(page, names) {
    for (const name of names) {
        const key = keyPress(name);
        if (!key) throw new Error(`no such key: ${name}`);
        await pressKey(page.keyboard, key);
    }
}

// Serves the relay's requests, one at a time and in order, until it is done.
async function serveRequests(page, channel) {
    for await (const request of readline.createInterface({ input: channel })) {
        const [verb, ...words] = request.split(' ');
        switch (verb) {
        case 'done':
            return;
        case 'press':
            await press(page, words);
            break;
        case 'show': {
            const [fixture, cells, ...options] = words;
            await show(page, fixture, cells, options);
            break;
        }
        case 'note':
            note(request.slice('note '.length));
            break;
        case 'calibrate':
            // Every cell is read from the buffer: there is nothing to learn.
            break;
        default:
            throw new Error(`the relay asked for something unknown: ${request}`);
        }
    }
    throw new Error('the relay closed its requests before it was done');
}

async function main() {
    // The relay asks here; opened for reading and writing, so that opening
    // it waits for no writer and the relay's opening waits for no reader.
    const requests = path.join(work, 'requests');
    execFileSync('mkfifo', ['-m', '600', requests]);
    const channel = new net.Socket({ fd: fs.openSync(requests, 'r+'), readable: true });
    cleanups.push(() => channel.destroy());

    // The browser, the relay and rere get a home and a runtime folder of
    // their own, so that nothing of this machine's user reaches them, and
    // the relay the environment a web terminal gives its shell.
    process.env.HOME = path.join(work, 'home');
    process.env.XDG_RUNTIME_DIR = path.join(work, 'runtime');
    fs.mkdirSync(process.env.HOME);
    fs.mkdirSync(process.env.XDG_RUNTIME_DIR, { mode: 0o700 });
    const env = { ...process.env, LC_ALL: 'C.UTF-8', LANG: 'C.UTF-8', TERM: 'xterm-256color' };
    for (const name of ['COLORTERM', 'TMUX', 'STY', 'DISPLAY', 'WAYLAND_DISPLAY']) delete env[name];

    const server = await startPtyServer({
        require,
        command: [relay, terminalName, rere, requests],
        env,
        cwd: work,
    });
    cleanups.push(() => server.close());
    const browser = await startBrowser();
    const page = await Promise.race([
        openPage(browser, server.port),
        deadlineError('opening the page', startPatience),
    ]).catch((error) => {
        throw new Error(`the page did not open: ${error.message}`);
    });

    // The relay's last requests may still be on their way when it ends.
    const relayEnded = server.ptyExited.then(async (end) => {
        await sleep(5000, null, { ref: false });
        throw new Error(`the relay ended (status ${end.exitCode}) before it was done`);
    });
    await Promise.race([
        serveRequests(page, channel),
        relayEnded,
        deadlineError('the run', runPatience),
    ]);
    const end = await Promise.race([server.ptyExited, sleep(10000, null)]);
    if (!end) failed('the relay did not end after it was done');
}

main().then(() => stop(), (error) => stop(error.message));
