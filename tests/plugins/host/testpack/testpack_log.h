// What the test plug-in saw, read by the tests through its export
// "TestPackSeen".
#pragma once

#include <cstdint>

// What PackRoundTrip met on its way through the call-back: the error of
// each call in order and the values it read back.
struct TestPackTrip {
  int16_t codes[24];
  int16_t errors[24];
  int32_t calls;
  int32_t selected;        // the query's selection size
  uint8_t name[82];        // the first field read back (a PString)
  double salary;           // the second field read back
  uint8_t factorTag;       // the variable's value record
  int32_t factor;
  uint8_t resultTag;       // the formula's value record
  double result;
  int32_t storedBytes;     // size of the record in stored form
};

// What PackArea received, event by event: the kind, the message and the
// private data at the call; the rectangle and name of the last call.
struct TestPackArea {
  int16_t kinds[16];
  int64_t messages[16];
  int32_t data[16];
  int32_t count;
  int16_t rect[4];  // top, left, bottom, right
  uint8_t name[32];
};

// An area event with this message makes PackArea hand the host code below
// to the call-back before it answers: the tests serve it by closing the
// area's form.
constexpr intptr_t kTestPackCloseMessage = 0x434C4F53;
constexpr int16_t kTestPackCloseCode = 175;

// What "PackWindow" and "PackWindowHidden" (the same area; a 'WNVS'
// resource marks the second hidden) answer, set by the tests through the
// export "TestPackWindow", and the events they received.
struct TestPackWindowScript {
  int32_t reference;     // given on load (16): 0 refuses the window
  int32_t closeAnswer;   // the message of the close question (17)
  uint16_t sizeReply;    // modifiers answer to event 50
  int32_t sizeMessage;   // message answer to event 50
  int32_t loadedAnswer;  // message answer to event 20
  int16_t kinds[64];
  int64_t messages[64];
  int32_t count;
  // Once, during an event of kind `sendOnKind`, the area hands `sendCode`
  // (0: none) to the call-back with `sendHandle` at +266 and `sendLong` at
  // +272, then clears `sendCode` and keeps the call's error.
  int16_t sendCode;
  int16_t sendOnKind;
  intptr_t sendHandle;
  intptr_t sendLong;
  int16_t sendError;
};

// What "PackBuildStructure" met: the error of each call in order, the file
// references that code 346 answered, and, when asked to fill the structure,
// the last table number that code 349 answered and the error of the next.
struct TestPackBuild {
  int16_t codes[48];
  int16_t errors[48];
  int16_t answers[48];  // +0 (349) or +2 (350) after the call
  int32_t calls;
  int16_t file;
  int16_t toolbox;
  int16_t lastTable;
  int16_t fullError;
};

// What "PackDialog" met: its dialog of the form named by its parameter,
// opened through codes 200 and 201, filled with a value of every kind and
// three arrays by variable name, read back, run through the modal loop
// (203) until it ended and closed (202).
struct TestPackDialog {
  int16_t codes[48];
  int16_t errors[48];
  int32_t calls;
  intptr_t dialog;       // what 201 answered (0: the form was missing)
  int32_t longBack;
  double realBack;
  uint8_t textBack[256];
  int16_t dateBack[3];
  int32_t timeBack;
  int32_t textCount;     // elements of the text array
  uint8_t secondText[256];
  int32_t secondLong;
  double secondReal;
  int32_t foundText;     // element of "beta" in the text array
  int32_t foundLong;     // element of 7 in the long array
  int32_t rounds;        // calls of the modal loop
  uint8_t hit[82];       // the last hit name (length-prefixed)
  uint8_t ended;
  uint8_t cancelled;
};

struct TestPackLog {
  uint32_t initWords[3];
  void* hostEntry;
  int16_t selectors[32];
  int32_t selectorCount;
  int32_t dataSeen;  // 1 when the data slot held what the package put there
  TestPackTrip trip;
  TestPackArea area;
  TestPackDialog dialog;
};
