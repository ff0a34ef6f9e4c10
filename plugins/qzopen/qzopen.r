# QZOpen's resources: the package (10860) and its command list, the error
# texts (10129 own codes, 10130 session codes, 10131 the other server's),
# the general texts (10133: the error prefix, the boolean texts) and the
# TCP/IP component's settings (fields 1 to 9 16-bit, field 10 32-bit).
resource 'QBNX' 10860 "QZOpen"
  be16 0 0 0 0
  be16 10128
end

resource 'STR#' 10128 "Commands"
  strings
    "QZO_ErrorText(&L):S"
    "QZO_CountComponents(&L):L"
    "QZO_GetComponentInfo(&I;&L;&S):L"
    "QZO_Reserved4:L"
    "QZO_Reserved5:L"
    "QZO_ChooseServer(&I;&S;&L;&I):L"
    "QZO_FindServer(&I;&S;&L):L"
    "QZO_ForgetServer(&I):L"
    "QZO_OpenSession(&L;&L;&S;&S;&S;&S):L"
    "QZO_CloseSession(&L;&I):L"
    "QZO_CountTables(&L;&L):L"
    "QZO_GetTableNames(&L;&Y):L"
    "QZO_GetFieldList(&L;&I;&L;&Y;&Y;&Y;&Y;&Y):L"
    "QZO_GetTableStructure(&L;&I;&L;&L;&L;&L;&L;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y):L"
    "QZO_RemoteCountRecords(&L;&I;&L):L"
    "QZO_CountSelection(&L;&I;&L):L"
    "QZO_SetTableState(&L;&I;&L):L"
    "QZO_ReloadRecord(&L;&I):L"
    "QZO_QueryByValue(&L;&I;&I;&S;&S;&L):L"
    "QZO_QueryByValueInSelection(&L;&I;&I;&S;&S;&L):L"
    "QZO_OrderByField(&L;&I;&I;&S):L"
    "QZO_QueryByArrays(&L;&I;&Y;&Y;&Y;&Y;&Y;&L):L"
    "QZO_QueryByArraysInSelection(&L;&I;&Y;&Y;&Y;&Y;&Y;&L):L"
    "QZO_OrderByArrays(&L;&I;&Y;&Y;&Y):L"
    "QZO_ReduceSelection(&L;&I;&L):L"
    "QZO_DeleteSelection(&L;&I):L"
    "QZO_NewTransferList(&L):L"
    "QZO_DisposeTransferList(&L):L"
    "QZO_AddTransferByName(&L;&I;&I;&I;&I;&S):L"
    "QZO_AddTransferByReference(&L;&I;&I;&X):L"
    "QZO_GotoSelectedRecord(&L;&I;&L;&L;&L):L"
    "QZO_RelationLookup(&L;&I;&I):L"
    "QZO_FieldClear(&L;&I;&I):L"
    "QZO_GetRecordValues(&L;&L;&I;&L):L"
    "QZO_ReloadAtPosition(&L;&I):L"
    "QZO_PutRecordValues(&L;&L):L"
    "QZO_PutNewRecordValues(&L;&L):L"
    "QZO_NextSequenceNumber(&L;&I;&L):L"
    "QZO_GotoRecordAlt(&L;&I):L"
    "QZO_SelectionToArrays(&L;&L;&I):L"
    "QZO_ArraysToRecords(&L;&L):L"
    "QZO_GetIndexValues(&L;&I;&I;&Y):L"
    "QZO_RemoteStartTransaction(&L):L"
    "QZO_RemoteValidateTransaction(&L):L"
    "QZO_RemoteCancelTransaction(&L):L"
    "QZO_StoreNamedSelection(&L;&I;&S):L"
    "QZO_RemoteUseNamedSelection(&L;&I;&S):L"
    "QZO_FindNamedSelection(&L;&L;&S):L"
    "QZO_DeleteNamedSelection(&L;&S):L"
    "QZO_RemoteSum(&L;&I;&I;&R):L"
    "QZO_RemoteAverage(&L;&I;&I;&R):L"
    "QZO_RemoteMin(&L;&I;&I;&R):L"
    "QZO_RemoteMax(&L;&I;&I;&R):L"
    "QZO_Transfer54(&L;&L):L"
    "QZO_Transfer55(&L;&L):L"
    "QZO_Transfer56(&L;&L):L"
    "QZO_Transfer57(&L;&L):L"
    "QZO_GetUserList(&L;&I;&Y;&Y;&Y):L"
    "QZO_GetOwnerName:S"
    "QZO_GetServerDate(&L;&D):L"
    "QZO_GetServerTime(&L;&L):L"
    "QZO_RelateOneRecord(&L;&I;&I;&L):L"
    "QZO_SelectionRangeToArrays(&L;&L;&L;&L;&I):L"
    "QZO_CountClients(&L;&L):L"
    "QZO_CountUserProcesses(&L;&L):L"
    "QZO_GetServerVersion(&L;&L;&L;&L):L"
    "QZO_GetUserNumbers(&L;&S;&L;&L):L"
    "QZO_GetUserNumbersByArrays(&L;&Y;&Y;&Y):L"
    "QZO_GetTableName(&L;&L;&S):L"
    "QZO_RemoteGotoRecord(&L;&I;&L;&L;&L):L"
    "QZO_SelectionToRecordNumbers(&L;&I;&Y;&L;&L):L"
    "QZO_LoginDialog(&Y;&S;&S):L"
    "QZO_SetOption(&L;&L):L"
    "QZO_CountFields(&L;&I;&L):L"
    "QZO_GetOption(&L;&L):L"
    "QZO_Reserved76(&L):L"
    "QZO_SetTransferFormat(&L;&I;&I;&S):L"
    "QZO_GetUsersAndGroups(&L;&I;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y;&Y):L"
    "QZO_GetProcessList(&L;&L;&Y;&Y;&Y;&Y;&Y):L"
    "QZO_GetSessionHandle(&L;&L):L"
    "QZO_WakeServer(&L):L"
    "QZO_DialRemoteAccess(&S;&S;&S;&L):L"
    "QZO_HangUpRemoteAccess:L"
    "QZO_GetRemoteAccessStatus(&L;&L;&S;&S):L"
    "QZO_GetSelectionState(&L;&I;&L;&L):L"
    "QZO_PlugInVersion:L"
    "QZO_FindProcess(&L;&S;&L):L"
    "QZO_RemoteSetProcessVariable(&L;&I;&S;&X):L"
    "QZO_RemoteGetProcessVariable(&L;&I;&S;&X):L"
    "QZO_ExecuteOnServer(&L;&S;&L;&S;&L;&X;&X;&X;&X;&X;&X;&X;&X;&X;&X):L"
    "QZO_SetRemoveRecord(&L;&I;&S):L"
    "QZO_SetAddRecord(&L;&I;&S):L"
    "QZO_RemoteUseSet(&L;&S):L"
    "QZO_CreateSet(&L;&I;&S):L"
    "QZO_CreateSetAlt(&L;&I;&S):L"
    "QZO_RemoteClearSet(&L;&S):L"
    "QZO_SetExists(&L;&S;&L;&L):L"
    "QZO_CountSet(&L;&S;&L):L"
    "QZO_CopySet(&L;&S;&S):L"
    "QZO_CombineSets1(&L;&S;&S;&S):L"
    "QZO_PollSession(&L;&L):L"
    "QZO_TakeFlag(&L;&S;&L):L"
    "QZO_ReleaseFlag(&L;&S):L"
    "QZO_CombineSets3(&L;&S;&S;&S):L"
    "QZO_CombineSets2(&L;&S;&S;&S):L"
    "QZO_GetFlagHolder(&L;&S;&L):L"
  end
end

resource 'STR#' 10129 "Own errors"
  strings
    "The QZOpen plug-in is not initialised"
    "No network component of that kind"
    "The network component could not be initialised"
    "The network component is not initialised"
    "The settings of an initialised network component cannot be changed"
    "No server connection with that reference"
    "The server connection still carries sessions"
    "The parameter is not an array of an accepted kind"
    "No session with that reference"
    "No transfer list with that reference"
    "The transfer list names more than one remote table"
    "The transfer list is empty"
    "Error 10140"
    "A local table or field number is out of range"
    "The local field cannot hold the transferred value"
    "The login dialog could not be opened"
    "The parameter does not designate a usable variable or field"
    "The parameter does not designate a usable variable or field"
    "The user name with its group is too long"
    "The login was cancelled"
    "Unknown option number"
    "Error 10149"
    "Error 10150"
    "Unknown comparison operator"
    "Unknown conjunction"
    "The value cannot be converted to the kind required"
    "The plug-in or the session is busy"
    "Unknown sort order"
    "The arrays are empty"
    "The transfer list already has an entry for this target"
    "The field is not an indexed alpha field"
    "More than 10000 names in one request"
    "The user-or-group selector is neither 0 nor 1"
    "The array element index is out of range"
    "No array element to transfer"
    "The transfer list has no entry of that kind"
    "The record range or the remote table is not valid"
    "Unknown network-component setting"
  end
end

resource 'STR#' 10130 "Session errors"
  strings
    "The reply of the other server lacks the expected data"
    "Error -10002"
    "Error -10003"
    "Error -10004"
    "Error -10005"
    "Error -10006"
    "Error -10007"
    "Error -10008"
    "Error -10009"
    "Error -10010"
    "Error -10011"
    "Error -10012"
    "Error -10013"
    "Error -10014"
    "Error -10015"
    "Error -10016"
    "Error -10017"
    "Error -10018"
    "Error -10019"
    "No server was chosen"
    "The server address is not known"
    "Error -10022"
    "Error -10023"
    "Error -10024"
    "Error -10025"
    "Error -10026"
    "Error -10027"
    "Error -10028"
    "Error -10029"
    "Error -10030"
    "Error -10031"
    "Error -10032"
    "Error -10033"
    "Error -10034"
    "Error -10035"
    "Error -10036"
    "Error -10037"
    "Error -10038"
    "Error -10039"
    "Error -10040"
    "Error -10041"
    "Error -10042"
    "Error -10043"
    "Error -10044"
    "Error -10045"
    "Error -10046"
    "Error -10047"
    "Error -10048"
    "Error -10049"
    "The network component does not know that option"
    "Error -10051"
    "Remote access is not available on this system"
    "No dialled connection"
    "A dialled connection is already held"
  end
end

resource 'STR#' 10131 "Server errors"
  strings
    "Access refused"
    "Error -9945"
    "Error -9946"
    "The structure refuses API clients"
    "Error -9948"
    "Error -9949"
    "Error -9950"
    "Error -9951"
    "Error -9952"
    "Error -9953"
    "Position out of range"
    "Error -9955"
    "The other server is too old for this operation"
    "Error -9957"
    "Error -9958"
    "Error -9959"
    "Error -9960"
    "Error -9961"
    "Error -9962"
    "Bad record number"
    "Error -9964"
    "Too many query items or sort levels for the other server"
    "A query item cannot carry a text value"
    "Error -9967"
    "Position out of range"
    "The field type is not accepted"
    "The field has no index"
    "Bad field number"
    "Bad table number"
    "Error -9973"
    "Error -9974"
    "Error -9975"
    "The other server is busy with a backup or exclusive access"
    "Error -9977"
    "Wrong password"
    "No such user"
    "Error -9980"
    "Error -9981"
    "Error -9982"
    "Error -9983"
    "Error -9984"
    "Error -9985"
    "The record cannot be loaded"
    "Error -9987"
    "Error -9988"
    "Error -9989"
    "Error -9990"
    "Error -9991"
    "Error -9992"
    "Error -9993"
    "Error -9994"
    "Error -9995"
    "Error -9996"
    "Error -9997"
    "Error -9998"
    "Error -9999"
    "Error -10000"
  end
end

# 4 to 9 mark the properties of a field (its flag bits 15, 8, 14, 10, 11
# and 13); 10 to 16 name the states of a process (0 to 6).
resource 'STR#' 10133 "Texts"
  strings
    "Error "
    "True;False"
    ""
    "Indexed"
    "Invisible"
    "Unique"
    "Flag 10"
    "Flag 11"
    "Mandatory"
    "Executing"
    "Delayed"
    "Waiting for an event"
    "Waiting for a record"
    "Paused"
    "Waiting for input"
    "Hidden"
  end
end

# The names of the field types, item type + 1.
resource 'STR#' 10134 "Type names"
  strings
    "Alpha"
    "Real"
    "Text"
    "Picture"
    "Date"
    ""
    "Boolean"
    "Subtable"
    "Integer"
    "Longint"
    ""
    "Time"
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "Integer 64 bits"
    ""
    ""
    ""
    ""
    "BLOB"
  end
end

resource 'Comc' 2100 "TCP/IP"
  be16 0 0 0 0 0 0 0 0 0
  be32 0
end

# The alert of a failing command: ^0 the error's text, ^2 the command's
# name; 7 frames the default button.
resource 'DLOG' 10130 purgeable
  be16 0 0 132 380
  be16 1
  byte 1 0 0 0
  be32 0
  be16 10130
  pstring "QZOpen"
end

resource 'DITL' 10130 purgeable
  be16 6
  # 1
  be32 0
  be16 96 290 116 360
  byte 4
  pstring "OK"
  align 2
  # 2
  be32 0
  be16 16 20 32 360
  byte 136
  pstring "^2"
  align 2
  # 3
  be32 0
  be16 40 20 56 360
  byte 136
  pstring "^0"
  align 2
  # 4
  be32 0
  be16 60 20 76 360
  byte 136
  pstring "^1"
  align 2
  # 5
  be32 0
  be16 80 20 96 280
  byte 136
  pstring "^3"
  align 2
  # 6
  be32 0
  be16 0 0 0 0
  byte 128
  pstring ""
  align 2
  # 7
  be32 0
  be16 92 286 120 364
  byte 0
  pstring ""
  align 2
end
