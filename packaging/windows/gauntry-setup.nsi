; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows setup program: installs the files of the Windows zip for the current user, with
; a Start menu shortcut, "Open with" for Game Boy ROMs and an entry under Apps, and writes an
; uninstaller that takes away exactly what was put there. scripts/make-windows-setup builds it:
;
;   makensis -DGAUNTRY_SOURCE=<source tree> -DGAUNTRY_CONFIG=<build>/generated/GauntryConfig.h
;            -DGAUNTRY_PAYLOAD=<payload.nsh> -DGAUNTRY_OUTFILE=<setup.exe> gauntry-setup.nsi
;
; The payload file lists the files of the zip's folder through the macro GauntryPayload.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestSupportedOS all
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include "${GAUNTRY_PAYLOAD}"

; Name, publisher and version come from the header the build generates, as for the programs.
!searchparse /file "${GAUNTRY_CONFIG}" `#define GAUNTRY_PRODUCT_NAME "` PRODUCT `"`
!searchparse /file "${GAUNTRY_CONFIG}" `#define GAUNTRY_COMPANY_NAME "` COMPANY `"`
!searchparse /file "${GAUNTRY_CONFIG}" `#define GAUNTRY_VERSION "` VERSION `"`
!searchparse /file "${GAUNTRY_CONFIG}" `#define GAUNTRY_COPYRIGHT_PLAIN "` COPYRIGHT `"`

!define EXE "gauntry.exe"
!define UNINSTALLER "uninstall.exe"
; Every file that setup put into the folder, one path a line relative to it: the uninstaller
; removes these and nothing else, however full the folder is.
!define FILE_LIST "uninstall-list.txt"
!define CLASSES "Software\Classes"
!define PROGID "Gauntry.GameBoyRom"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define MUTEX "TarnmoorTools.Gauntry.Setup"

Name "${PRODUCT}"
OutFile "${GAUNTRY_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

Var Existing ; the deepest folder on the way to $INSTDIR that was there before setup
Var Upgrade ; 1 when $INSTDIR holds an earlier install (its file list)
Var ListFile ; handle of the file list being written
Var Busy ; a file of the install that a running program holds, or ""

!define MUI_ICON "${GAUNTRY_SOURCE}/app/MAINICON.ico"
!define MUI_UNICON "${GAUNTRY_SOURCE}/app/MAINICON.ico"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

; The stock text speaks of system files and a restart, neither of which concerns this setup.
!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION} for you alone, into a \
    folder of your own: it needs no administrator.$\r$\n$\r$\nIf ${PRODUCT} is running, close \
    it first.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
; The GPL asks no acceptance for running the program, so the page only shows it.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} is free software: you may run it without \
    accepting these terms. They set the conditions for copying, changing and passing it on."
!insertmacro MUI_PAGE_LICENSE "${GAUNTRY_SOURCE}/LICENSE"
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckChosenFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartEditor
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"

; ---- Shared by setup and uninstaller ----

; Setup also checks the files it is about to replace.
!macro GauntryCheckBusy NAME SOURCE
    StrCpy $0 "${NAME}"
    Call CheckBusy
!macroend

!macro GauntryShared UN

; One setup or uninstall at a time: a second one would race the first for the same files.
Function ${UN}OnlyInstance
    System::Call 'kernel32::CreateMutexW(p 0, i 1, w "${MUTEX}") p .r0 ?e'
    Pop $1
    ${If} $1 = 183 ; ERROR_ALREADY_EXISTS
        MessageBox MB_ICONSTOP|MB_OK "Another ${PRODUCT} setup or uninstall is running. Let it \
            finish, then start this one again." /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
FunctionEnd

; The folder that holds a path: in $0 a path, out $0 its parent ("" for a bare name).
Function ${UN}ParentOf
    StrLen $1 $0
    ${Do}
        IntOp $1 $1 - 1
        ${If} $1 < 0
            StrCpy $0 ""
            Return
        ${EndIf}
        StrCpy $2 $0 1 $1
    ${LoopUntil} $2 == "\"
    StrCpy $0 $0 $1
FunctionEnd

; The next entry of the file list open as $ListFile: out $0 the entry, or "" at the end.
; Entries that could reach outside the folder are skipped: the list is a plain file that
; anything may have written, and the uninstaller removes only what lies inside.
Function ${UN}NextEntry
    ${Do}
        ClearErrors
        FileRead $ListFile $0
        ${If} ${Errors}
            StrCpy $0 ""
            Return
        ${EndIf}
        ${Do}
            StrCpy $1 $0 1 -1
            ${If} $1 == "$\r"
            ${OrIf} $1 == "$\n"
                StrCpy $0 $0 -1
            ${Else}
                ${Break}
            ${EndIf}
        ${Loop}
        StrCpy $1 $0 1
        ${If} $0 == ""
        ${OrIf} $1 == "\"
        ${OrIf} $1 == "/"
            ${Continue}
        ${EndIf}
        ; No drive, no stream and no step up.
        StrLen $2 $0
        StrCpy $3 0
        ${Do}
            ${If} $3 >= $2
                Return
            ${EndIf}
            StrCpy $1 $0 1 $3
            ${If} $1 == ":"
                ${Break}
            ${EndIf}
            StrCpy $1 $0 2 $3
            ${If} $1 == ".."
                ${Break}
            ${EndIf}
            IntOp $3 $3 + 1
        ${Loop}
    ${Loop}
FunctionEnd

; Whether a program holds a file of the install: in $0 a path relative to $INSTDIR, out $Busy
; that path when a running program maps it (an .exe or .dll that Windows will not let anyone
; write while it runs), unchanged otherwise.
Function ${UN}CheckBusy
    ${IfNot} ${FileExists} "$INSTDIR\$0"
        Return
    ${EndIf}
    StrCpy $1 $0 4 -4
    ${If} $1 != ".exe"
    ${AndIf} $1 != ".dll"
        Return
    ${EndIf}
    ; GENERIC_WRITE, every sharing, OPEN_EXISTING: refused only while the file is in use.
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\$0", i 0x40000000, i 7, p 0, i 3, i 0, p 0) p .r1'
    ${If} $1 P= -1
        StrCpy $Busy $0
    ${Else}
        System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
FunctionEnd

; Asks until no file of the list (and, for setup, of the new install) is in use; a silent run,
; or the user, gives up with exit code 2 and leaves every file as it was.
Function ${UN}WaitUntilNotBusy
    ${Do}
        StrCpy $Busy ""
        ClearErrors
        FileOpen $ListFile "$INSTDIR\${FILE_LIST}" r
        ${IfNot} ${Errors}
            ${Do}
                Call ${UN}NextEntry
                ${If} $0 == ""
                    ${Break}
                ${EndIf}
                Call ${UN}CheckBusy
            ${Loop}
            FileClose $ListFile
        ${EndIf}
        !if "${UN}" == ""
            !insertmacro GauntryPayload GauntryCheckBusy
        !endif
        ${If} $Busy == ""
            Return
        ${EndIf}
        MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "${PRODUCT} is running: $\"$INSTDIR\$Busy$\" \
            is in use.$\r$\n$\r$\nClose ${PRODUCT}, then click Retry. Cancel stops here and \
            changes nothing." /SD IDCANCEL IDRETRY busy_retry
        !if "${UN}" == ""
            Call RemoveMadeFolders
        !endif
        SetErrorLevel 2
        Abort
    busy_retry:
    ${Loop}
FunctionEnd

; Removes every file of the list and then the folders that this leaves empty; a file that
; cannot go stays in the list, so that a later uninstall finds it. Out $0 the count of those.
Function ${UN}RemoveListed
    StrCpy $R0 0
    ClearErrors
    FileOpen $ListFile "$INSTDIR\${FILE_LIST}" r
    ${If} ${Errors}
        StrCpy $0 0
        Return
    ${EndIf}
    FileOpen $R1 "$INSTDIR\${FILE_LIST}.new" w
    ${Do}
        Call ${UN}NextEntry
        ${If} $0 == ""
            ${Break}
        ${EndIf}
        Delete "$INSTDIR\$0"
        ${If} ${FileExists} "$INSTDIR\$0"
            FileWrite $R1 "$0$\r$\n"
            IntOp $R0 $R0 + 1
        ${EndIf}
    ${Loop}
    FileClose $R1
    ; Folders last, deepest first: each entry's folders from the inside out, and only when
    ; empty, so that nothing of the user's in them goes.
    FileSeek $ListFile 0 SET
    ${Do}
        Call ${UN}NextEntry
        ${If} $0 == ""
            ${Break}
        ${EndIf}
        ${Do}
            Call ${UN}ParentOf
            ${If} $0 == ""
                ${Break}
            ${EndIf}
            RMDir "$INSTDIR\$0"
        ${Loop}
    ${Loop}
    FileClose $ListFile
    ${If} $R0 = 0
        Delete "$INSTDIR\${FILE_LIST}.new"
        Delete "$INSTDIR\${FILE_LIST}"
    ${Else}
        Delete "$INSTDIR\${FILE_LIST}"
        Rename "$INSTDIR\${FILE_LIST}.new" "$INSTDIR\${FILE_LIST}"
    ${EndIf}
    StrCpy $0 $R0
FunctionEnd

!macroend

!insertmacro GauntryShared ""
!insertmacro GauntryShared "un."

; ---- Setup ----

!macro GauntryListEntry NAME SOURCE
    FileWrite $ListFile "${NAME}$\r$\n"
!macroend

; Copies one file, listing it first, so that the list always covers what is on disk.
!macro GauntryInstallFile NAME SOURCE
    FileWrite $ListFile "${NAME}$\r$\n"
    StrCpy $0 "$INSTDIR\${NAME}"
    Call ParentOf
    CreateDirectory "$0"
    ${Do}
        ClearErrors
        File "/oname=$INSTDIR\${NAME}" "${SOURCE}"
        ${IfNot} ${Errors}
            ${Break}
        ${EndIf}
        StrCpy $0 "${NAME}"
        Call AskRetryFile
    ${Loop}
!macroend

; Whether a file was shipped by this setup: in $0 a relative path, out $1 1 or 0.
!macro GauntryIsShipped NAME SOURCE
    ${If} $0 == "${NAME}"
        StrCpy $1 1
    ${EndIf}
!macroend

; Windows' own words for an error code: in $0 the code, out $0 the text.
Function ErrorText
    System::Call 'kernel32::FormatMessageW(i 0x1200, p 0, i r0, i 0, w .r1, i ${NSIS_MAX_STRLEN}, p 0) i .r2'
    ${If} $2 = 0
        StrCpy $0 "error $0"
        Return
    ${EndIf}
    ; The text ends in a full stop and a line break; the messages add their own.
    ${Do}
        StrCpy $2 $1 1 -1
        ${If} $2 == "$\r"
        ${OrIf} $2 == "$\n"
        ${OrIf} $2 == "."
        ${OrIf} $2 == " "
            StrCpy $1 $1 -1
        ${Else}
            ${Break}
        ${EndIf}
    ${Loop}
    StrCpy $0 $1
FunctionEnd

Function .onInit
    Call OnlyInstance
    Call CheckFolderArgument
FunctionEnd

; NSIS takes the folder after /D= only when it is a full path whose parts are folders, and
; otherwise quietly installs into the default one: refuse that instead.
Function CheckFolderArgument
    System::Call 'kernel32::GetCommandLineW() w .r0'
    StrLen $1 $0
    ${Do}
        IntOp $1 $1 - 1
        ${If} $1 < 0
            Return
        ${EndIf}
        StrCpy $2 $0 4 $1
    ${LoopUntil} $2 S== " /D="
    IntOp $1 $1 + 4
    StrCpy $0 $0 "" $1
    ${Do}
        StrCpy $2 $0 1 -1
        ${If} $2 != "\"
            ${Break}
        ${EndIf}
        StrCpy $0 $0 -1
    ${Loop}
    ${If} $0 != $INSTDIR
        MessageBox MB_ICONSTOP|MB_OK "Setup cannot install into $\"$0$\": that is not a full \
            path to a folder, or a part of it is a file." /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
FunctionEnd

Function FindExisting
    StrCpy $Existing $INSTDIR
    ${Do}
        ${If} ${FileExists} "$Existing\*.*"
            Return
        ${EndIf}
        StrCpy $0 $Existing
        Call ParentOf
        StrCpy $Existing $0
    ${LoopUntil} $Existing == ""
FunctionEnd

; Takes away the folders on the way to $INSTDIR that setup made, when they are empty.
Function RemoveMadeFolders
    StrCpy $0 $INSTDIR
    ${Do}
        ${If} $0 == $Existing
        ${OrIf} $0 == ""
            Return
        ${EndIf}
        RMDir $0
        Call ParentOf
    ${Loop}
FunctionEnd

; Makes $INSTDIR and writes a file into it: out $0 "" or why that failed, in Windows' words.
Function ProbeFolder
    System::Call 'shell32::SHCreateDirectoryExW(p 0, w "$INSTDIR", p 0) i .r0'
    ${If} $0 <> 0
    ${AndIf} $0 <> 183 ; ERROR_ALREADY_EXISTS
        Call ErrorText
        Return
    ${EndIf}
    System::Call 'kernel32::GetTempFileNameW(w "$INSTDIR", w "gau", i 0, w .r1) i .r0 ?e'
    Pop $2
    ${If} $0 = 0
        StrCpy $0 $2
        Call ErrorText
        Return
    ${EndIf}
    Delete $1
    StrCpy $0 ""
FunctionEnd

Function CheckChosenFolder
    Call FindExisting
    Call ProbeFolder
    StrCpy $3 $0
    Call RemoveMadeFolders
    ${If} $3 != ""
        MessageBox MB_ICONSTOP|MB_OK "Setup cannot write into the folder $\"$INSTDIR$\": \
            $3.$\r$\n$\r$\nChoose a folder that you may write to."
        Abort
    ${EndIf}
    ; A folder of other files: say that they stay, and that ours may replace same-named ones.
    ${IfNot} ${FileExists} "$INSTDIR\${FILE_LIST}"
        StrCpy $3 0
        FindFirst $0 $1 "$INSTDIR\*"
        ${DoWhile} $1 != ""
            ${If} $1 != "."
            ${AndIf} $1 != ".."
                StrCpy $3 1
                ${Break}
            ${EndIf}
            FindNext $0 $1
        ${Loop}
        FindClose $0
        ${If} $3 = 1
            MessageBox MB_ICONQUESTION|MB_YESNO "The folder $\"$INSTDIR$\" already holds other \
                files. ${PRODUCT}'s files go beside them, replacing any of the same name, and \
                its uninstaller later removes only its own.$\r$\n$\r$\nInstall into this \
                folder?" IDYES folder_chosen
            Abort
        ${EndIf}
    ${EndIf}
folder_chosen:
FunctionEnd

; A file could not be written: Retry returns, Cancel stops the setup. A new install is then
; taken away again; an earlier one keeps its list, now covering the files of both.
Function AskRetryFile
    MessageBox MB_ICONSTOP|MB_RETRYCANCEL "Setup cannot write $\"$INSTDIR\$0$\".$\r$\n$\r$\n\
        Close any program that uses it, then click Retry, or click Cancel to stop the setup." \
        /SD IDCANCEL IDRETRY retry
    FileClose $ListFile
    ${If} $Upgrade = 0
        Call RemoveListed
        Call RemoveMadeFolders
    ${EndIf}
    SetErrorLevel 2
    Abort
retry:
FunctionEnd

; The files of the earlier install that this one no longer ships.
Function RemoveStale
    ClearErrors
    FileOpen $ListFile "$PLUGINSDIR\earlier-list.txt" r
    ${If} ${Errors}
        Return
    ${EndIf}
    ${Do}
        Call NextEntry
        ${If} $0 == ""
            ${Break}
        ${EndIf}
        StrCpy $1 0
        !insertmacro GauntryPayload GauntryIsShipped
        ${If} $1 = 0
            Delete "$INSTDIR\$0"
            ${Do}
                Call ParentOf
                ${If} $0 == ""
                    ${Break}
                ${EndIf}
                RMDir "$INSTDIR\$0"
            ${Loop}
        ${EndIf}
    ${Loop}
    FileClose $ListFile
FunctionEnd

Section "!${PRODUCT}" SectionProgram
    SectionIn RO
    Call FindExisting
    Call ProbeFolder
    ${If} $0 != ""
        MessageBox MB_ICONSTOP|MB_OK "Setup cannot write into the folder $\"$INSTDIR$\": \
            $0.$\r$\n$\r$\nNothing was installed. Choose a folder that you may write to." \
            /SD IDOK
        Call RemoveMadeFolders
        SetErrorLevel 2
        Abort
    ${EndIf}

    StrCpy $Upgrade 0
    ${If} ${FileExists} "$INSTDIR\${FILE_LIST}"
        StrCpy $Upgrade 1
    ${EndIf}
    ; Mapped files cannot be replaced: the editor of an earlier install must be closed first.
    Call WaitUntilNotBusy

    ; The list grows from the earlier one as files land, so that it covers both installs
    ; until this one is complete.
    InitPluginsDir
    ${If} $Upgrade = 1
        CopyFiles /SILENT "$INSTDIR\${FILE_LIST}" "$PLUGINSDIR\earlier-list.txt"
    ${EndIf}
    FileOpen $ListFile "$INSTDIR\${FILE_LIST}" a
    FileSeek $ListFile 0 END
    SetOverwrite try
    !insertmacro GauntryPayload GauntryInstallFile
    FileClose $ListFile
    Call RemoveStale
    FileOpen $ListFile "$INSTDIR\${FILE_LIST}" w
    !insertmacro GauntryPayload GauntryListEntry
    FileClose $ListFile

    ${Do}
        ClearErrors
        WriteUninstaller "$INSTDIR\${UNINSTALLER}"
        ${IfNot} ${Errors}
            ${Break}
        ${EndIf}
        StrCpy $0 "${UNINSTALLER}"
        Call AskRetryFile
    ${Loop}

    ; Shortcuts start in Documents, where the Open dialog then begins, not in this folder.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

    ; "Open with" for ROMs: a ProgID of our own, offered for each extension; the extension's
    ; own default, which belongs to whatever the user chose, is never touched.
    WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "Game Boy ROM"
    WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open" "FriendlyAppName" "${PRODUCT}"
    WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'
    WriteRegNone HKCU "${CLASSES}\.gb\OpenWithProgids" "${PROGID}"
    WriteRegNone HKCU "${CLASSES}\.gbc\OpenWithProgids" "${PROGID}"
    WriteRegNone HKCU "${CLASSES}\.sgb\OpenWithProgids" "${PROGID}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${GAUNTRY_PAYLOAD_KIB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED
SectionEnd

Section /o "Desktop shortcut" SectionDesktop
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
SectionEnd

Function StartEditor
    SetOutPath "$DOCUMENTS"
    Exec '"$INSTDIR\${EXE}"'
FunctionEnd

; ---- Uninstaller ----

Function un.onInit
    Call un.OnlyInstance
    ${IfNot} ${FileExists} "$INSTDIR\${FILE_LIST}"
        MessageBox MB_ICONSTOP|MB_OK "$\"$INSTDIR$\" holds no list of the files that \
            ${PRODUCT}'s setup put there ($\"${FILE_LIST}$\"), so nothing was removed." /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
FunctionEnd

; Our value only; the keys go too when nothing else is left in them.
!macro GauntryForgetExtension EXTENSION
    DeleteRegValue HKCU "${CLASSES}\${EXTENSION}\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${CLASSES}\${EXTENSION}\OpenWithProgids"
    DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${CLASSES}\${EXTENSION}"
!macroend

Section "Uninstall"
    Call un.WaitUntilNotBusy
    Call un.RemoveListed
    ${If} $0 <> 0
        MessageBox MB_ICONSTOP|MB_OK "$0 files in $\"$INSTDIR$\" could not be removed: \
            they are listed in $\"${FILE_LIST}$\". Close the programs that use them, then \
            uninstall ${PRODUCT} again." /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"

    ; The shortcuts and keys belong to the install that the entry under Apps names: an older
    ; copy in another folder leaves them to it.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 != $INSTDIR
        Return
    ${EndIf}
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${CLASSES}\${PROGID}"
    !insertmacro GauntryForgetExtension ".gb"
    !insertmacro GauntryForgetExtension ".gbc"
    !insertmacro GauntryForgetExtension ".sgb"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
