// Hand-assembles compiled scripts for the interpreter tests: records with their frames, the
// string table and the labels, finished into a CompiledScript image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ScriptImage.h"
#include "script/Expression.h"

class ScriptAssembler {
  public:
    // Starts a record of `opcode`; the record before it is closed. Its position.
    int Record(int opcode) {
        CloseRecord();
        int position = Here();
        U16(line_++);
        open_ = Here();
        Byte(0);
        Byte(opcode);
        return position;
    }
    int Here() const { return static_cast<int>(image_.code.size()); }
    // The source line of the next record; each record takes the next line by default.
    void SetLine(int line) { line_ = line; }

    void Byte(int value) { image_.code.push_back(static_cast<uint8_t>(value)); }
    void U16(int value) {
        Byte(value & 0xFF);
        Byte((value >> 8) & 0xFF);
    }
    void I32(int value) {
        U16(value & 0xFFFF);
        U16((value >> 16) & 0xFFFF);
    }
    // A string operand: the index of `text` in the string table.
    void Text(const std::string& text) {
        for (size_t i = 0; i < image_.strings.size(); ++i)
            if (image_.strings[i] == text) return U16(static_cast<int>(i));
        image_.strings.push_back(text);
        U16(static_cast<int>(image_.strings.size() - 1));
    }
    void Expression(const std::string& text) { CompileExpression(text, image_.code); }
    void PatchU16(int at, int value) {
        image_.code[static_cast<size_t>(at)] = static_cast<uint8_t>(value & 0xFF);
        image_.code[static_cast<size_t>(at + 1)] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }

    // The records a source line makes.
    void Assign(const std::string& expression) {
        Record(6);
        Expression(expression);
    }
    void If(const std::string& condition) {
        Record(29);
        Expression(condition);
    }
    void Loop(const std::string& condition) {
        Record(41);
        Expression(condition);
    }
    void Else() { Record(30); }
    void End() { Record(31); }
    void Label(const std::string& name) {
        Record(7);
        Byte(static_cast<int>(image_.labelNames.size()));
        image_.labelNames.push_back(name);
        pendingLabels_.push_back(image_.labelOffsets.size());
        image_.labelOffsets.push_back(0);
    }
    void Go(const std::string& label) {
        Record(28);
        Text(label);
    }
    void Call(const std::string& target) {
        Record(27);
        Text(target);
    }
    void Jump(const std::string& target) {
        Record(26);
        Byte(0);
        Text(target);
    }
    void SubScript(const std::string& target) {
        Record(108);
        Text(target);
    }
    void TextLine(const std::string& text) {
        Record(1);
        Text(text);
    }
    // "{" of `kind`; the end position is patched by CloseBlock.
    void OpenBlock(int kind) {
        int position = Record(8);
        Byte(kind);
        blocks_.push_back({position, Here(), kind});
        U16(0);
    }
    void CloseBlock() {
        OpenedBlock block = blocks_.back();
        blocks_.pop_back();
        Record(9);
        Byte(block.kind);
        // A LOOP block returns to the LOOP record just before its "{".
        U16(block.kind == 2 ? loopRecords_.back() : block.recordPosition + kBlockRecordSize);
        if (block.kind == 2) loopRecords_.pop_back();
        CloseRecord();
        PatchU16(block.endPatch, Here());
    }
    void LoopBlock(const std::string& condition) {
        loopRecords_.push_back(Here());
        Loop(condition);
        OpenBlock(2);
    }

    // A case table: opcode 33, 34, 42 or 52 with its leading operand already written by
    // `lead`; the cases follow with Case and the table ends with EndCases.
    void CaseTable(int opcode, int cases, const std::vector<int>& lead) {
        Record(opcode);
        for (int byte : lead)
            Byte(byte);
        Byte(cases);
        caseTable_ = Here();
        caseCount_ = cases;
        caseIndex_ = 0;
        for (int i = 0; i <= cases; ++i)
            U16(0);
        OpenBlock(0);
    }
    // A choice record; an empty condition writes the single byte 255.
    void Case(const std::string& text, const std::string& condition) {
        int position = Record(10);
        Text(text);
        if (condition.empty())
            Byte(kTokenEnd);
        else
            Expression(condition);
        PatchU16(caseTable_ + 2 * caseIndex_++, position);
    }
    void Break() { Record(67); }
    void EndCases() {
        OpenedBlock block = blocks_.back();
        blocks_.pop_back();
        int closePosition = Record(9);
        Byte(0);
        U16(block.recordPosition + kBlockRecordSize);
        CloseRecord();
        PatchU16(block.endPatch, Here());
        PatchU16(caseTable_ + 2 * caseCount_, closePosition);
    }

    // The image: the last record closed, the labels resolved, and the final byte 0.
    CompiledScript Finish() {
        CloseRecord();
        Byte(0);
        image_.sourceLineCount = static_cast<uint16_t>(line_);
        return image_;
    }

  private:
    static constexpr int kBlockRecordSize = 7;
    struct OpenedBlock {
        int recordPosition;
        int endPatch;
        int kind;
    };

    void CloseRecord() {
        if (open_ < 0) return;
        image_.code[static_cast<size_t>(open_)] = static_cast<uint8_t>(Here() - open_ - 1);
        open_ = -1;
        for (size_t label : pendingLabels_)
            image_.labelOffsets[label] = static_cast<uint16_t>(Here());
        pendingLabels_.clear();
    }

    CompiledScript image_;
    int line_ = 0;
    int open_ = -1;
    std::vector<size_t> pendingLabels_;
    std::vector<OpenedBlock> blocks_;
    std::vector<int> loopRecords_;
    int caseTable_ = 0;
    int caseCount_ = 0;
    int caseIndex_ = 0;
};
