// Storage of the global tables declared in state.h.
#include "core/state.h"

namespace written {

uint8_t puzzle[kGridSide][kGridSide];
int16_t size_across;
int16_t size_down;
WordEntry array[kMaxWords];
int16_t counter;
int16_t list[31];
int16_t X1;
int16_t X2;
uint8_t buffer[kPageRows][kPageColumns];
WordNode node_pool[kMaxWords + 2];
int16_t nodes_used;
WordNode* across_head;
WordNode* down_head;

}  // namespace written
