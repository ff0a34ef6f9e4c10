#include "commands/dispatch/command_parameters.h"
void RaiseCommandError(int16_t, CommandFrame*) {  }
TaggedValue* CommandParamValue(CommandFrame*, int16_t) { return {}; }
Token* CommandParamToken(CommandFrame*, int16_t) { return {}; }
void CommandParamText(CommandFrame*, int16_t, StringPtr) {  }
bool CommandParamTextIfGiven(CommandFrame*, int16_t, StringPtr) { return {}; }
Handle CommandParamTextHandle(CommandFrame*, int16_t) { return {}; }
double CommandParamReal(CommandFrame*, int16_t) { return 0; }
int32_t CommandParamLong(CommandFrame*, int16_t) { return {}; }
bool CommandParamLongIfGiven(CommandFrame*, int16_t, int32_t*) { return {}; }
uint8_t CommandParamBoolean(CommandFrame*, int16_t) { return {}; }
bool CommandParamBooleanIfGiven(CommandFrame*, int16_t, uint8_t*) { return {}; }
void CommandParamDate(CommandFrame*, int16_t, DateTimeRec*) {  }
bool CommandParamDateIfGiven(CommandFrame*, int16_t, DateTimeRec*) { return {}; }
void CommandParamTime(CommandFrame*, int16_t, DateTimeRec*) {  }
bool CommandParamTimeIfGiven(CommandFrame*, int16_t, DateTimeRec*) { return {}; }
bool CommandParamIsKeyword(CommandFrame*, int16_t) { return {}; }
void SetResultBoolean(CommandFrame*, uint8_t) {  }
void SetResultLong(CommandFrame*, int32_t) {  }
void SetResultReal(CommandFrame*, double) {  }
void SetResultPString(CommandFrame*, StringPtr) {  }
void SetResultTextHandle(CommandFrame*, Handle) {  }
Token* CommandParamVariable(CommandFrame*, int16_t) { return {}; }
void StoreParamVariable(const Token*) {  }
bool GetParamVariableLong(CommandFrame*, int16_t, int32_t*) { return {}; }
void SetParamVariableLong(CommandFrame*, int16_t, int32_t) {  }
void SetParamVariableReal(CommandFrame*, int16_t, double) {  }
void SetParamVariableBoolean(CommandFrame*, int16_t, uint8_t) {  }
void SetParamVariableTime(CommandFrame*, int16_t, const DateTimeRec*) {  }
void SetParamVariableDate(CommandFrame*, int16_t, const DateTimeRec*) {  }
void SetParamVariablePString(CommandFrame*, int16_t, ConstStringPtr) {  }
void SetParamVariableTextHandle(CommandFrame*, int16_t, Handle) {  }
void SetParamVariableBytes(CommandFrame*, int16_t, const void*, int32_t) {  }
void SetParamTargetLong(CommandFrame*, int16_t, int32_t) {  }
void SetParamTargetReal(CommandFrame*, int16_t, uint32_t, uint32_t) {  }
void SetParamTargetBoolean(CommandFrame*, int16_t, uint8_t) {  }
void SetParamTargetTime(CommandFrame*, int16_t, int32_t) {  }
void SetParamTargetDate(CommandFrame*, int16_t, const DateRec*) {  }
void SetParamTargetPString(CommandFrame*, int16_t, ConstStringPtr) {  }
void SetParamTargetTextHandle(CommandFrame*, int16_t, Handle) {  }
uint8_t GetParamTargetKind(CommandFrame*, int16_t) { return {}; }
Handle GetParamHandle(CommandFrame*, int16_t, uint8_t, TaggedValue*) { return {}; }
Handle GetParamPictureHandle(CommandFrame*, int16_t, TaggedValue*) { return {}; }
Handle GetParamBlobHandle(CommandFrame*, int16_t, TaggedValue*) { return {}; }
void StoreHandleInParam(CommandFrame*, int16_t, Handle, uint8_t) {  }
void StoreBlobInParam(CommandFrame*, int16_t, Handle) {  }
void StorePictureInParam(CommandFrame*, int16_t, Handle) {  }
int16_t StoreHandleInParamValue(CommandFrame*, int16_t, Handle, uint8_t, TaggedValue*) { return {}; }
void ResetTextArrayParam(const Token*, TaggedValue*) {  }
void ResetNumberArrayParam(const Token*, TaggedValue*) {  }
void SetDocumentVariable(ConstStringPtr) {  }
