// Our platform/inkview.h against the kit's inkview.h of each firmware line: every fact of
// inkview_facts.h must give the same number on both sides, in the reader's 32-bit ARM layout.
// Prints each difference and fails; built and run by header_check.sh.
#include <cstdio>
#include <cstring>

#include "platform/inkview.h"
#include "tests/device/inkview_facts.h"

extern const InkviewFact kit_facts_5[];
extern const InkviewFact kit_facts_6[];

namespace {

#define LMQ_OUR_SIDE(label, ours, kit) {label, static_cast<long long>(ours)},
const InkviewFact our_facts_5[] = {
    LMQ_INKVIEW_FACTS_COMMON(LMQ_OUR_SIDE) LMQ_INKVIEW_FACTS_FIRMWARE5(LMQ_OUR_SIDE){nullptr, 0}};
const InkviewFact our_facts_6[] = {
    LMQ_INKVIEW_FACTS_COMMON(LMQ_OUR_SIDE) LMQ_INKVIEW_FACTS_FIRMWARE6(LMQ_OUR_SIDE){nullptr, 0}};

int compare(const char *firmware, const InkviewFact *ours, const InkviewFact *kit) {
    int differences = 0, facts = 0;
    for (; ours->label && kit->label; ++ours, ++kit, ++facts) {
        if (std::strcmp(ours->label, kit->label) != 0) {
            std::printf("header check: the fact lists differ at %s / %s\n", ours->label,
                        kit->label);
            return differences + 1;
        }
        if (ours->value != kit->value) {
            std::printf("header check: firmware %s: %s is %lld in the kit, %lld in ours\n",
                        firmware, ours->label, kit->value, ours->value);
            ++differences;
        }
    }
    if (ours->label || kit->label) {
        std::printf("header check: the fact lists differ in length\n");
        ++differences;
    }
    if (differences == 0) std::printf("header check: firmware %s: %d facts agree\n", firmware, facts);
    return differences;
}

} // namespace

int main() {
    int differences = compare("5.19", our_facts_5, kit_facts_5) +
                      compare("6.5", our_facts_6, kit_facts_6);
    return differences == 0 ? 0 : 1;
}
