#include "forms/mandatory/mandatory_fields.h"

#include "forms/runtime/form_host.h"

namespace {

LinkedRecordServices InstalledLinkedRecord{nullptr, nullptr};

bool AcceptRecord(FormEventContext* context);

}  // namespace

bool FieldValueIsEmpty(int16_t, TaggedValue*, Handle, RecordBuffer*) { return false; }

bool CheckMandatoryFields(FormWindow*, FormEventContext*) { return false; }

bool AskCreateLinkedRecord(int16_t) { return false; }

void ReportFormNotLoaded() {}

LinkedRecordOutcome ApplyRelatedFieldRules(FormEventContext*, int16_t) { return LinkedRecordOutcome::kAccepted; }

void InstallLinkedRecordEntry(const LinkedRecordServices* services) {
  InstalledLinkedRecord = services ? *services : LinkedRecordServices{nullptr, nullptr};
}

void AddMandatoryFieldHandlers(FormRunHandlers* handlers) {
  if (handlers) handlers->checkRecord = AcceptRecord;
}

namespace {

bool AcceptRecord(FormEventContext*) { return true; }

}  // namespace
