// The printer's whole state: the fixed-size global tables that live for the
// run (grid, word table, length flags, progress counters, page buffer, the
// across and down lists) and the one exception that ends the program.
// Everything else in written reads and writes these tables by name.
#pragma once
#include <cstdint>
#include <string>

namespace written {

constexpr int kGridSide = 30;        // puzzle is 30 x 30 bytes, border included
constexpr int kMaxColumns = 15;      // what the page can draw beside the clue lists
constexpr int kMaxRows = 16;         // what keeps the solution grid above row 60
constexpr int kMaxWords = 300;       // entries of the word table
constexpr int kWordField = 30;       // word field: up to 29 letters and a zero
constexpr int kClueField = 91;       // clue field: up to 90 characters and a zero
constexpr int kPageRows = 66;        // page buffer rows
constexpr int kPageColumns = 160;    // page buffer columns
constexpr int kPrintedRows = 60;     // rows sent to the printer per page
constexpr int kPrintedColumns = 132; // columns sent to the printer per row

// One entry of the word table: the word and the clue found for it.
struct WordEntry {
    char word[kWordField];
    char clue[kClueField];
};

// One word of the across or down list.
struct WordNode {
    int16_t number;
    char word[kWordField];
    char clue[kClueField];
    int16_t word_length;
    int16_t clue_length;
    WordNode* next;
};

extern uint8_t puzzle[kGridSide][kGridSide];
extern int16_t size_across;
extern int16_t size_down;
extern WordEntry array[kMaxWords];
extern int16_t counter;
extern int16_t list[31];
extern int16_t X1;
extern int16_t X2;
extern uint8_t buffer[kPageRows][kPageColumns];

// Node storage for both lists (two heads plus one node per word).
extern WordNode node_pool[kMaxWords + 2];
extern int16_t nodes_used;
extern WordNode* across_head;
extern WordNode* down_head;

// Ends the program: thrown by errors() and the other exits, caught in main.
struct ProgramExit {
    int status;
    std::string message;  // the message shown, repeated on stderr at the end
};

}  // namespace written
