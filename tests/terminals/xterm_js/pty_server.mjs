// The page's server, on a free port of the loopback address: the page and
// xterm.js itself over HTTP, and a websocket on which the first page that
// connects gets a pseudo-terminal of 80x25 running the given command, byte
// for byte both ways.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// `require` loads the npm packages; `command` is [program, ...arguments],
// run with `env`. Resolves to { port, ptyExited, close }: ptyExited
// resolves with the command's exit once it has ended.
export async function startPtyServer({ require, command, env, cwd }) {
    const { WebSocketServer } = require('ws');
    const pty = require('node-pty');
    const xterm = path.dirname(require.resolve('@xterm/xterm/package.json'));
    const files = new Map([
        ['/', [path.join(here, 'page.html'), 'text/html']],
        ['/page.mjs', [path.join(here, 'page.mjs'), 'text/javascript']],
        ['/xterm.mjs', [path.join(xterm, 'lib/xterm.mjs'), 'text/javascript']],
        ['/xterm.css', [path.join(xterm, 'css/xterm.css'), 'text/css']],
    ]);

    const server = http.createServer((request, response) => {
        const file = files.get(new URL(request.url, 'http://localhost').pathname);
        if (!file) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'content-type': file[1] });
        fs.createReadStream(file[0]).pipe(response);
    });

    let terminal = null;
    let running = false;
    let ptyExited;
    const exited = new Promise((resolve) => { ptyExited = resolve; });
    const sockets = new WebSocketServer({ server, path: '/pty' });
    sockets.on('connection', (socket) => {
        if (terminal) {
            socket.close();
            return;
        }
        terminal = pty.spawn(command[0], command.slice(1), {
            name: env.TERM,
            cols: 80,
            rows: 25,
            cwd,
            env,
            encoding: null,
        });
        running = true;
        terminal.onData((bytes) => socket.send(bytes));
        terminal.onExit((end) => {
            running = false;
            ptyExited(end);
            socket.close();
        });
        socket.on('message', (bytes) => terminal.write(bytes));
    });

    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', resolve);
    });
    return {
        port: server.address().port,
        ptyExited: exited,
        close() {
            if (running) terminal.kill();
            sockets.close();
            server.closeAllConnections();
            server.close();
        },
    };
}
