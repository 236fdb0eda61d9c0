#include "rere/screens/single_pages.h"

#include <algorithm>

namespace rere {
namespace {

using namespace console::pc;

struct SinglePage {
    // Must be upper case, as singlePage compares it byte for byte. A letter may occur only once,
    // because the search stops at the first match and a second entry would not be found. It must
    // also be one that topicLetter yields, A to K, or no key and no command line word leads to the
    // page.
    char letter;
    // The first row names a foreground and later rows mostly say `same`, which makes no colour
    // call, so a step added in the middle recolours all the rows after it: in topic C the light
    // grey named at row 16 holds through row 19. No row names a background, so the one in force
    // stays. Row 18 starts one column further left than the others, and its text opens with a
    // blank that keeps the words in line. Topic H writes its path row as a raw literal, so that
    // the backslash needs no escape and the source columns still line up.
    TopicPage<> page;
};

// Each row covers columns 23 to 58, row 18 columns 22 to 58, so a page
// hides the menu or page under it. Page J's row 13 is one cell short and
// leaves column 58 as it was.
// clang-format off
constexpr SinglePage singlePages[] = {
    {'A', {
        .title =                               "TOPIC = VIEWING DIRECTORIES..F2     ",
        .body = {
            { 9, 23, foreground(brightWhite),  "                                    "},
            {10, 23, same,                     "TO VIEW A DIRECTORY, ALL YOU HAVE   "},
            {11, 23, same,                     "TO DO IS PRESS <F2> THEN SELECT THE "},
            {12, 23, same,                     "DRIVE YOU WANT. THEN THE SCREEN     "},
            {13, 23, same,                     "WILL CHANGE , AND SHOW YOU A LIST OF"},
            {14, 23, same,                     "ALL THE DIRECTORIES ON THE DRIVE YOU"},
            {15, 23, same,                     "SELECTED. THEN USE THE PAGE DN KEY  "},
            {16, 23, same,                     "TO HIGHLIGHT THE DIRECTORY YOUR IN- "},
            {17, 23, same,                     "TERESTED IN, AND PRESS <ENTER>.     "},
            {18, 22, same,                    " IF THE DRIVE HAS NO DIRECTORIES THEN"},
            {19, 23, same,                     "IT WILL GO ON TO LIST YOUR FILES.   "},
        },
        .label = {"SPACEBAR=MENU", foreground(black)},
    }},
    {'B', {
        .title =                               "TOPIC = TAGING...UNTAGING           ",
        .body = {
            { 9, 23, foreground(brightWhite),  "TO TAG OR UNTAG A FILE, AND YOU CAN "},
            {10, 23, same,                     "ONLY TAG FILES, NOT DIRECTORIES.    "},
            {11, 23, same,                     "JUST HIGHLIGHT THE FILE BY MOVING   "},
            {12, 23, same,                     "THE BAR DOWN WITH THE DOWN CURSOR OR"},
            {13, 23, same,                     "Pg Dn KEY. THEN PRESS <T> TO TAG THE"},
            {14, 23, same,                     "FILE FOR COPYING OR DELETING ONLY.  "},
            {15, 23, same,                     "TO UNTAG JUST HIGHLIGHT THE FILE AND"},
            {16, 23, same,                     "PRESS <U>. WHEN YOU HAVE SELECTED   "},
            {17, 23, same,                     "ALL THE FILES YOU WANT JUST ENTER   "},
            {18, 22, same,                    " <C> TO COPY OR <D> TO DETETE THEM.  "},
            {19, 23, same,                     "THEN ENTER YOUR PATH.               "},
        },
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    }},
    {'C', {
        .title =                               "TOPIC = MAKE & REMOVE A DIRECTORY.F2",
        .body = {
            { 9, 23, foreground(brightWhite),  "TO MAKE A DIRECTORY. GO INTO VIEW   "},
            {10, 23, same,                     "DRIVES & DIRECTORIES, THEN GOTO THE "},
            {11, 23, same,                     "DRIVE YOU WANT TO MAKE A DIRECTORY  "},
            {12, 23, same,                     "IN. PRESS <F3> AND ENTER THE NAME OF"},
            {13, 23, same,                     "THE NEW DIRECTORY. YOUR ALLOWED UP  "},
            {14, 23, same,                     "TO 8 CHARATERS. INCLUDING < 0-9 >.  "},
            {15, 23, same,                     "ALL ARE MADE OFF THE ONE YOUR IN.   "},
            {16, 23, foreground(lightGrey),    "TO REMOVE A DIRECTORY JUST HIGHLIGHT"},
            {17, 23, same,                     "AND PRESS <D>. THIS WILL ERASE ALL  "},
            {18, 22, same,                    " FILES IN THE DIRECTORY AS WELL. BUT "},
            {19, 23, same,                     "NOT IF DIRECTORY HAS A SUBDIRECTORY."},
        },
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    }},
    {'D', {
        .title =                               "TOPIC = DOS SPOOLER                 ",
        .body = {
            { 9, 23, foreground(brightWhite),  "HOLDS 20 COMMANDS AT ONE TIME.      "},
            {10, 23, same,                     "TO USE THE SPOOLER ALL YOU HAVE TO  "},
            {11, 23, same,                     "DO IS ENTER ONE COMMAND AT A TIME,  "},
            {12, 23, same,                     "JUST LIKE IF YOU WERE USING DOS.    "},
            {13, 23, same,                     "AND ENTER THEM EXACTLY AS YOU DO    "},
            {14, 23, same,                     "WHEN USING DOS. EXAMPLE: TO COPY,   "},
            {15, 23, same,                     "THEN RENAME FILES, MAKE OR DELETE   "},
            {16, 23, same,                     "A DIRECTORY, ERASE A FILE, OR WHAT  "},
            {17, 23, same,                     "EVER YOU NEED TO DO. THEN YOU CAN   "},
            {18, 22, same,                    " SAVE THEM IF YOU WISH AND EXECUTE   "},
            {19, 23, same,                     "THEM ALL AT ONCE WHEN YOUR READY.   "},
        },
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    }},
    {'E', {
        .title =                               "TOPIC = COPY, DELETE, VIEW FILES..F2",
        .body = {
            { 9, 23, foreground(brightWhite),  "BE CAREFUL NOT TO ERASE GOOD FILES. "},
            {10, 23, same,                     "TO COPY A FILE, HIGHLIGHT IT AND    "},
            {11, 23, same,                     "PRESS <C> THEN ENTER PATH. EXAMPLE: "},
            {12, 23, same,                     "TO A: DRIVE..ENTER <A:> OR <A> THEN "},
            {13, 23, same,                     "<ENTER>.   TO DELETE JUST PRESS <D> "},
            {14, 23, same,                     "AND ANSWER SECOND CHANCE..FOR SAFETY"},
            {15, 23, same,                     "TO VIEW A FILE JUST HIGHLIGHT AND   "},
            {16, 23, same,                     "PRESS <V>.  YOU CAN'T VIEW EXE'S OR "},
            {17, 23, same,                     "SOME OTHER FILES, BUT THIS WORKS OK "},
            {18, 22, same,                    " ON DOC'S, BAS, READ ME'S..ECT..     "},
            {19, 23, same,                     "TO PRINT THEM JUST PRESS <P>.       "},
        },
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    }},
    {'F', {
        .title =                               "TOPIC = FORMATS & SPECIAL FORMATS.F7",
        .body = {
            { 9, 23, foreground(brightWhite),  "YOU CAN ONLY FORMAT A: OR B: DRIVE. "},
            {10, 23, same,                     "                                    "},
            {11, 23, same,                     "JUST ENTER THE DRIVE YOU NEED AND   "},
            {12, 23, same,                     "YOUR DONE. YOU CAN STAY AND FORMAT  "},
            {13, 23, same,                     "AS MANY AS YOU LIKE.                "},
            {14, 23, same,                     "ON SPECIAL FORMATS..THIS WILL ALLOW "},
            {15, 23, same,                     "YOU TO FORMAT WITH THE SYSTEM ON    "},
            {16, 23, same,                     "THE DISK FOR A BOOTABLE DISK. OR    "},
            {17, 23, same,                     "TO FORMAT THE 360 K DISKETTES ON A  "},
            {18, 22, same,                    " 1.2 K DRIVE AND OTHERS....          "},
            {19, 23, foreground(black),        "                                    "},
        },
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    }},
    {'G', {
        .title =                               "TOPIC = JUMP TO DOS...F8...MISC.    ",
        .body = {
            { 9, 23, foreground(brightWhite),  "JUMP TO DOS AND PERFORM A DOS TASK. "},
            {10, 23, same,                     "HAS AUTO RETURN FROM DRIVES OR DIR. "},
            {11, 23, same,                     "..............MISC................. "},
            {12, 23, same,                     "SEE ONLY: IF YOU ENTER AN EXT LIKE  "},
            {13, 23, same,                     ".EXE OR .COM OR ??W, THEN THATS ALL "},
            {14, 23, same,                     "THE NEXT DIRECTORY WILL SHOW. JUST  "},
            {15, 23, same,                     "THE (.EXE'S) OR WHATEVER YOU WANT.  "},
            {16, 23, same,                     "VIEW TREE: THIS IS A COMPLETE LIST  "},
            {17, 23, same,                     "OF ALL DIRECTORIES & FILES ON DRIVE "},
            {18, 22, same,                    " PLUS CHECKS FOR FRAGMENTED FILES.   "},
            {19, 23, same,                     "FREE RAM: = AVAILABLE MEMORY LEFT.  "},
        },
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    }},
    {'H', {
        .title =                               "TOPIC = ENTERING PROGRAMS           ",
        .body = {
            { 9, 23, foreground(brightWhite),  "SAY THAT YOU ARE ON C: DRIVE IN THE "},
            {10, 23, same,                     "KESTRO DIRECTORY. AND YOUR NOW IN - "},
            {11, 23, same,                     "SIDE THE KESTRO BAY READY TO LOAD   "},
            {12, 23, same,                     "A PROGRAM ON D: DRIVE IN (BILLS)    "},
            {13, 23, same,                     "DIRECTORY. YOU WOULD CHOOSE ADD A   "},
            {14, 23, same,                     "PROGRAM, THEN ENTER THE NUMBER YOU  "},
            {15, 23, same,                     "WANT TO PLACE IT NEXT TO. THEN ENTER"},
            {16, 23, same,                     "THE DRIVE, JUST THE LETTER D. THEN  "},
            {17, 23, same,                   R"(ENTER THE PATH: CD\BILLS , THEN THE )"},
            {18, 22, same,                    " EXE OR COM FILE THAT RUNS THE PRO - "},
            {19, 23, same,                     "GRAM. AND THEN YOUR NAME FOR IT.    "},
        },
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    }},
    {'J', {
        .title =                               "TOPIC = PROGRAM TIMER....F6         ",
        .body = {
            { 9, 23, foreground(brightWhite),  "TO HAVE A PROGRAM GO OFF AT A       "},
            {10, 23, same,                     "CERTAIN TIME, ALL YOU HAVE TO DO IS,"},
            {11, 23, same,                     "PRESS <F6>, THEN <ENTER>, THEN ENTER"},
            {12, 23, same,                     "THE TIME {IN COMPUTER TIME} EXAMPLE:"},
            {13, 23, same,                     "[ 14:35:00 ] = [ 2:35:00 ] PM..OUR "},
            {14, 23, same,                     "TIME.  THEN ENTER THE DATE. EXAMPLE:"},
            {15, 23, same,                     "[ 12-25-95 ]...SO USE THE COLON FOR "},
            {16, 23, same,                     "TIME AND THE HYPHEN FOR DATE.       "},
            {17, 23, same,                     "Note: FOR TODAYS DATE OR TIME JUST  "},
            {18, 22, same,                    " PRESS ENTER WHEN ASKED.             "},
            {19, 23, same,                     "USE FOR ANY TIME OR DAY.....MONTH..."},
        },
        .label = {"SPACEBAR=MENU", foreground(lightGrey)},
    }},
};
// clang-format on

static_assert(std::ranges::all_of(singlePages, [](const SinglePage& single) {
    // Evaluated by the compiler for each page. A run with a row number of its own passes whatever
    // its column, so the check matters once a row is split: after a 10-character run at column 23
    // that stays on its row, the run continuing it must state column 33. Counting starts from
    // column 0, not from where the cursor really stands, so a body should begin with a positioned
    // run.
    return cursorColumnsAgree(single.page.body);
}));

}  // namespace

// Returns a pointer into the constant table, valid for the whole run and not the caller's to free,
// or null when no entry has the letter, which callers must test for. Case is not folded: 'A' finds
// the first entry, 'a' finds nothing. The main loop meets this by passing showTopic the upper case
// letter that topicLetter returns.
const TopicPage<>* singlePage(char letter) {
    // The loop variable has to stay a reference: the address returned below would otherwise point
    // into a copy that ends with its iteration.
    for (const SinglePage& single : singlePages) {
        // A plain search from the front is enough for so short a table: 'J' is compared with A to
        // H before the ninth entry matches.
        if (single.letter == letter) return &single.page;
    }
    // Reached for 'I' and 'K' as for any byte that is no topic, after every entry has been
    // compared.
    return nullptr;
}

}  // namespace rere
