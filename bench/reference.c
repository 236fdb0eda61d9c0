/* The yardstick for the whole-program benchmark: the help start screen
 * drawn the way a plain, unoptimised port would draw it, doing the work
 * rere must do around it. In raw mode it asks where the cursor is and waits
 * up to a second for the answer, as rere does, then writes the frame in one
 * write: every run of one colour with its own cursor position and its own
 * full SGR, the glyphs as UTF-8. Then it blocks in read: a read that is a
 * lone ESC byte ends it, any other input (a sequence such as PgUp arrives in
 * one read) rewrites the whole frame, so that answering a key costs what
 * rere's redraw would cost here. On the way out it resets the attributes,
 * puts the cursor under the box, shows it and restores the modes. */
#define _DEFAULT_SOURCE

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

/* The start screen cell for cell: where each line begins, its glyphs, and
 * one colour letter per glyph. */
struct Line {
    int row;
    int column;
    const char* text;
    const char* colors;
};

static const struct Line startScreen[] = {
    {6, 33, "[   HELP   ] ", "WWWWWWWWWWWWK"},
    {7, 21, "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {8, 21, "█ A.VIEWING DRIVES & DIRECTORIES      █", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {9, 21, "█ B.TAGGING FILES                     █", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {10, 21, "█ C.MAKE OR DELETE DIRECTORIES        █", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {11, 21, "█ D.DOS SPOOLER                       █", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {12, 21, "█ E.COPY, DELETE, VIEW FILES          █", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {13, 21, "█ F.FORMAT DISKS & SPECIAL FORMATS    █", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {14, 21, "█ G.JUMP TO DOS & MISC.               █", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {15, 21, "█ H.ENTERING PROGRAMS FOR KESTRO BAY *█", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWYYW"},
    {16, 21, "█ I.HELP ON DOS COMMANDS              █", "WkkkWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {17, 21, "█ J.PROGRAM TIMER       K. MOXTERLING █", "WkkkWWWWWWWWWWWWWWWWWWWWkkkWWWWWWWWWWWW"},
    {18, 21, "█═════════════════════════════════════█", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {19, 21, "█  CHOOSE A LETTER FOR HELP ON TOPIC  █", "WkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkW"},
    {20, 21, "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
    {22, 6, " PRESS ESC TO EXIT HELP MENU", "cccccccwwwwccccccccccccccccc"},
};

/* The colour letters as SGR foreground and background. */
struct Color {
    char letter;
    int foreground;
    int background;
};

static const struct Color colors[] = {
    /* letter  fg  bg      PC colours */
    {'W', 97, 41}, /* bright white on red */
    {'Y', 93, 41}, /* yellow on red */
    {'k', 30, 41}, /* black on red */
    {'K', 30, 40}, /* black on black */
    {'c', 96, 40}, /* light cyan on black */
    {'w', 97, 40}, /* bright white on black */
};

static const struct Color* colorOf(char letter) {
    for (size_t i = 0; i < sizeof colors / sizeof colors[0]; ++i) {
        if (colors[i].letter == letter) return &colors[i];
    }
    return &colors[0];
}

/* The bytes of the UTF-8 character that starts with `lead`. */
static size_t glyphLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xe0) return 2;
    if (lead < 0xf0) return 3;
    return 4;
}

/* Large enough for the frame: 16 lines, at most 39 runs of a 3-byte glyph
 * each, 20 bytes of CUP and SGR a run. */
static char frame[16 * 39 * (3 + 20) + 64];
static size_t frameSize;

static void append(const char* bytes, size_t count) {
    memcpy(frame + frameSize, bytes, count);
    frameSize += count;
}

static void appendRun(int row, int column, const struct Color* color) {
    char escape[32];
    const int count = snprintf(escape, sizeof escape, "\x1b[%d;%dH\x1b[0;%d;%dm", row, column,
                               color->foreground, color->background);
    append(escape, (size_t)count);
}

static void buildFrame(void) {
    static const char hideCursor[] = "\x1b[?25l";
    append(hideCursor, sizeof hideCursor - 1);
    for (size_t i = 0; i < sizeof startScreen / sizeof startScreen[0]; ++i) {
        const struct Line* line = &startScreen[i];
        const char* glyph = line->text;
        char runColor = 0;
        for (int cell = 0; line->colors[cell] != '\0'; ++cell) {
            if (line->colors[cell] != runColor) {
                runColor = line->colors[cell];
                appendRun(line->row, line->column + cell, colorOf(runColor));
            }
            const size_t length = glyphLength((unsigned char)*glyph);
            append(glyph, length);
            glyph += length;
        }
    }
}

static int writeAll(const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return -1;
        bytes += written;
        count -= (size_t)written;
    }
    return 0;
}

/* Asks for the cursor position and reads until the report's final "R", or
 * gives up after a second without it. The answer itself is not needed. */
static void awaitCursorReport(void) {
    static const char query[] = "\x1b[6n";
    if (writeAll(query, sizeof query - 1) != 0) return;
    for (;;) {
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 1000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        char answer[32];
        const ssize_t count = read(STDIN_FILENO, answer, sizeof answer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0 || memchr(answer, 'R', (size_t)count) != NULL) return;
    }
}

int main(void) {
    struct termios found;
    if (tcgetattr(STDIN_FILENO, &found) != 0) {
        fprintf(stderr, "reference: standard input is not a terminal\n");
        return 1;
    }
    struct termios raw = found;
    cfmakeraw(&raw);
    /* A read returns as soon as one byte is there. */
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    /* TCSANOW, as rere: keys typed before the start are kept. */
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    awaitCursorReport();
    buildFrame();
    int status = writeAll(frame, frameSize) == 0 ? 0 : 1;
    while (status == 0) {
        char input[64];
        const ssize_t count = read(STDIN_FILENO, input, sizeof input);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        if (count == 1 && input[0] == '\x1b') break;
        if (writeAll(frame, frameSize) != 0) status = 1;
    }

    /* The cursor goes where the box's last line left the print position. */
    static const char restore[] = "\x1b[0m\x1b[20H\x1b[?25h";
    writeAll(restore, sizeof restore - 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &found);
    return status;
}
