// The reader of "seltree": the back button, the page arrows and tabs, the label layouts and
// the nodes of the story's structure.
#include <string_view>

#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/Sub.h"
#include "kit/Sjis.h"
#include "screens/SeltreeState.h"

namespace {

// The marks that begin a node line, by kind (Shift-JIS "●", "▲", "○", "・").
struct NodeMark {
    std::string_view bytes;
    FlowNodeKind kind;
};
// Each mark is two bytes; a node's fields start right after its mark.
constexpr NodeMark kNodeMarks[] = {{"\x81\x9C", kChapterNode},
                                   {"\x81\xA3", kPageBreakNode},
                                   {"\x81\x9B", kSceneNode},
                                   {"\x81\x45", kItemNode}};
constexpr std::string_view kLabelBreak = "\\N";

void Report(const std::string& what) {
    ReportScriptMessage(kRunTimeMessage, "seltree: " + what);
}

bool StartsWith(const std::string& line, std::string_view prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

// Counts the separators plus one: "A\NB\NC" gives 3 and an empty label gives 1. The search resumes
// two bytes on, the separator's length.
int LabelLineCount(const std::string& label) {
    int count = 1;
    for (size_t at = label.find(kLabelBreak); at != std::string::npos; at = label.find(kLabelBreak, at + 2))
        ++count;
    return count;
}

// Field 0 is the key. Fields 1 to 4 are the arrows, and tab i is at fields 5 + 2i and 6 + 2i, so
// tab 9 reads fields 23 and 24.
void ReadPageLine(const std::string& line, FlowchartDefinition& definition) {
    definition.leftArrow = {GetArgInt(line, 1), GetArgInt(line, 2)};
    definition.rightArrow = {GetArgInt(line, 3), GetArgInt(line, 4)};
    for (int i = 0; i < kFlowPageTabCount; ++i)
        definition.tabs[i] = {GetArgInt(line, 5 + 2 * i), GetArgInt(line, 6 + 2 * i)};
}

// "DESC2" lays out the scene view, "DESC3" the item view, anything else the chapter view.
void ReadLabelLayoutLine(const std::string& line, FlowchartDefinition& definition) {
    // The character after "DESC" picks the view; a bare "DESC" lays out the chapter view. Label
    // line j takes fields 1 + 3j to 3 + 3j.
    const char which = line.size() > 4 ? line[4] : '1';
    const int level = which == '2' ? kSceneView : which == '3' ? kItemView : kChapterView;
    for (int j = 0; j < kFlowLabelLineCount; ++j)
        definition.labelLayout[level][j] = {GetArgInt(line, 1 + 3 * j), GetArgInt(line, 2 + 3 * j),
                                            GetArgInt(line, 3 + 3 * j)};
}

// The fields arrive without the mark, so field 0 is the flag. With openAll, the flag is set before
// it is tested, so every node reads as open. DrawLabel draws at most the first five label lines.
FlowNode ReadNode(FlowNodeKind kind, const std::string& fields, bool openAll) {
    FlowNode node;
    node.kind = kind;
    node.flag = GetArgInt(fields, 0);
    node.x = GetArgInt(fields, 1);
    node.y = GetArgInt(fields, 2);
    node.label = GetArgField(fields, 3);
    node.target = GetArgField(fields, 4);
    node.image = GetArgField(fields, 5);
    node.ix = GetArgInt(fields, 6);
    node.iy = GetArgInt(fields, 7);
    if (openAll) SetEFlag(node.flag);
    node.open = TestEFlag(node.flag) != 0;
    if (LabelLineCount(node.label) > kFlowLabelLineCount)
        Report("a label of more than five lines shows its first five: " + node.label);
    return node;
}

const NodeMark* FindNodeMark(const std::string& line) {
    for (const NodeMark& mark : kNodeMarks)
        if (StartsWith(line, mark.bytes)) return &mark;
    return nullptr;
}

// Every item counts for the last node before it that is not an item: its chapter or scene.
void CountItems(std::vector<FlowNode>& nodes) {
    // owner is the index of the last node that is not an item. An item before any such node is
    // reported and counted nowhere. openItems counts only the open items, for the scene view's
    // "[open/all]" text.
    int owner = -1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        FlowNode& node = nodes[i];
        if (node.kind != kItemNode) {
            owner = static_cast<int>(i);
            continue;
        }
        if (owner < 0) {
            Report("an item before any chapter or scene belongs to none: " + node.label);
            continue;
        }
        ++nodes[static_cast<size_t>(owner)].items;
        if (node.open) ++nodes[static_cast<size_t>(owner)].openItems;
    }
}

} // namespace

FlowchartDefinition ReadFlowchartDefinition(const std::vector<std::string>& lines, bool openAll) {
    FlowchartDefinition definition;
    bool overflowReported = false;
    for (const std::string& stored : lines) {
        // Keys and marks are matched on an uppercased copy of the stored line.
        const std::string line = SjisUpper(stored);
        // Empty lines and "#RULE" lines are skipped without a report.
        if (line.empty() || StartsWith(line, "#RULE")) continue;
        if (StartsWith(line, "EXIT:")) {
            definition.exitX1 = GetArgInt(line, 1);
            definition.exitY1 = GetArgInt(line, 2);
            definition.exitX2 = GetArgInt(line, 3);
            definition.exitY2 = GetArgInt(line, 4);
        } else if (StartsWith(line, "PAGE:")) {
            ReadPageLine(line, definition);
        } else if (StartsWith(line, "DESC")) {
            ReadLabelLayoutLine(line, definition);
        } else if (const NodeMark* mark = FindNodeMark(line)) {
            // Nodes past the capacity are dropped, and the overflow is reported only once per
            // read.
            if (definition.nodes.size() >= kFlowNodeCapacity) {
                if (!overflowReported) Report("over 700 nodes; the rest is left out");
                overflowReported = true;
                continue;
            }
            definition.nodes.push_back(ReadNode(mark->kind, line.substr(mark->bytes.size()), openAll));
        } else {
            Report("a line of no known kind is left out: " + line);
        }
    }
    // Counting waits until every node is read, because an owner's items come after it.
    CountItems(definition.nodes);
    return definition;
}
