// The facts of inkview_facts.h as the kit's inkview.h of one firmware gives them. Compiled
// once a firmware, with that firmware's include folders and, as LMQ_FIRMWARE_FACTS and
// LMQ_KIT_TABLE, its own list and table name (header_check.sh).
#include <inkview.h>

#include "tests/device/inkview_facts.h"

#define LMQ_KIT_SIDE(label, ours, kit) {label, static_cast<long long>(kit)},
extern const InkviewFact LMQ_KIT_TABLE[] = {
    LMQ_INKVIEW_FACTS_COMMON(LMQ_KIT_SIDE) LMQ_FIRMWARE_FACTS(LMQ_KIT_SIDE){nullptr, 0}};
