# Filora's resources: the package (15400), its bundle (the command list
# first, then the dialogs' button texts), the commands at their selectors,
# and the file types it maps to name extensions.
resource 'QBNX' 15400 "Filora"
  be16 1
  be32 'STR#'
  be16 1 15401
  be32 'STR#'
  be16 2 15402
end

resource 'STR#' 15401 "Commands"
  strings
    "JQX_Version:S"
    "JQX_GetFileType(&T):S"
    "JQX_SetFileType(&T;&S):L"
    "JQX_GetFileCreator(&T):S"
    "JQX_SetFileCreator(&T;&S):L"
    "JQX_GetFileCreatorType(&T;&S;&S):L"
    "JQX_SetFileCreatorType(&T;&S;&S):L"
    "JQX_GetCreationDate(&T):D"
    "JQX_GetCreationTime(&T):L"
    "JQX_GetCreationStamp(&T):L"
    "JQX_SetCreation(&T;&D;&L):L"
    "JQX_GetModificationDate(&T):D"
    "JQX_GetModificationTime(&T):L"
    "JQX_GetModificationStamp(&T):L"
    "JQX_SetModification(&T;&D;&L):L"
    "JQX_GetBackupDate(&T):D"
    "JQX_GetBackupTime(&T):L"
    "JQX_GetBackupStamp(&T):L"
    "JQX_SetBackup(&T;&D;&L):L"
    "JQX_GetFileSize(&T):L"
    "JQX_GetFilePhysicalSize(&T):L"
    "JQX_GetDataSize(&T):L"
    "JQX_IsLocked(&T):L"
    "JQX_SetLocked(&T;&B):L"
    "JQX_GetFileFlag(&T):L"
    "JQX_SetFileFlag(&T;&B):L"
    "JQX_IsVisible(&T):L"
    "JQX_SetVisible(&T;&B):L"
    "JQX_GetSpecialFolder(&S;&S;&B):T"
    "JQX_CreateFolder(&T):L"
    "JQX_GetWindowsFolder:T"
    "JQX_GetStructurePath:T"
    "JQX_GetDataPath:T"
    "JQX_GetProgramPath:T"
    "JQX_Exists(&T):L"
    "JQX_FolderOf(&T):T"
    "JQX_NameOf(&T):T"
    "JQX_ListToVariable(&T;&S):L"
    "JQX_ListToArray(&T;&Y):L"
    "JQX_CountItems(&T):L"
    "JQX_GetItem(&T;&I):T"
    "JQX_CopyFileWithCompanion(&T;&T):L"
    "JQX_CopyFile(&T;&T):L"
    "JQX_CopyIntoWithCompanion(&T;&T):L"
    "JQX_CopyInto(&T;&T):L"
    "JQX_MoveIntoWithCompanion(&T;&T):L"
    "JQX_MoveInto(&T;&T):L"
    "JQX_RenameWithCompanion(&T;&S):L"
    "JQX_Rename(&T;&S):L"
    "JQX_DeleteWithCompanion(&T):L"
    "JQX_Delete(&T):L"
    "JQX_GetVolumeName(&I):S"
    "JQX_GetVolumeFreeSpace(&S):L"
    "JQX_IsVolumeLocked(&S):L"
    "JQX_ConnectNetworkDrive(&S;&S;&S;&S;&S):L"
    "JQX_NotSupported:L"
    "JQX_GetDefaultFolder:T"
    "JQX_SetDefaultFolder(&T):L"
    "JQX_SelectFile(&S;&S):T"
    "JQX_SelectFileAt(&S;&S;&I;&I;&S):T"
    "JQX_SelectFiles(&S;&S;&I;&I;&Y)"
    "JQX_SelectNewFile(&S;&S):T"
    "JQX_SelectNewFileAt(&S;&S;&I;&I):T"
    "JQX_SelectFolder(&S):T"
    "JQX_SelectFolderAt(&S;&I;&I):T"
    "JQX_SelectVolume(&S):S"
    "JQX_SelectVolumeAt(&S;&I;&I):S"
    "JQX_ChooseVolume(&S):S"
    "JQX_ChooseVolumeAt(&S;&I;&I):S"
    "JQX_DebugStatus:T"
  end
end

# The dialogs' button texts: 1 the folder dialog's, 2 the file dialog's.
resource 'STR#' 15402 "Buttons"
  strings
    "Select"
    "Open"
  end
end

# File types and their name extensions: type, extension, description.
resource 'ExtW' 15400
  be32 'TEXT'
  text "txt"
  text "Text document"
  hex 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
  be32 'QZDB'
  text "qzd"
  text "Database data file"
  hex 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
end
