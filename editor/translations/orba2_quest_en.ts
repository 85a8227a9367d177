<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>Application</name>
    <message>
        <source>予期しないエラーが発生しました：%1</source>
        <translation>An unexpected error occurred: %1</translation>
    </message>
</context>
<context>
    <name>BackupsWindow</name>
    <message>
        <source>バックアップ</source>
        <translation>Backups</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>クエスト</source>
        <translation>Quest</translation>
    </message>
    <message>
        <source>開いているクエストとの違い</source>
        <translation>Differs from the open quest in</translation>
    </message>
    <message>
        <source>比較</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>復元</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>読めません</source>
        <translation>Cannot be read</translation>
    </message>
    <message>
        <source>スロット %1 がありません</source>
        <translation>No slot %1</translation>
    </message>
    <message>
        <source>%1 「%2」</source>
        <translation>%1 “%2”</translation>
    </message>
    <message>
        <source>違いなし</source>
        <translation>No difference</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source> ほか %1 件</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>%1（スロット %2）</source>
        <translation>%1 (slot %2)</translation>
    </message>
    <message>
        <source>このクエストはまだ保存していないため、バックアップはありません。</source>
        <translation>This quest has not been saved yet, so it has no backups.</translation>
    </message>
    <message>
        <source>%1 のバックアップはありません。</source>
        <translation>%1 has no backups.</translation>
    </message>
    <message>
        <source>%1 のバックアップ（新しい順）</source>
        <translation>Backups of %1 (newest first)</translation>
    </message>
    <message>
        <source>%L1 バイト</source>
        <translation>%L1 bytes</translation>
    </message>
</context>
<context>
    <name>BasicDataPage</name>
    <message>
        <source>討伐クエスト</source>
        <translation>Slaying</translation>
    </message>
    <message>
        <source>採集クエスト</source>
        <translation>Gathering</translation>
    </message>
    <message>
        <source>狩猟クエスト</source>
        <translation>Hunting</translation>
    </message>
    <message>
        <source>特殊クエスト</source>
        <translation>Special</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>参加資格はHR2以上</source>
        <translation>HR 2 or higher</translation>
    </message>
    <message>
        <source>参加資格はHR3以上</source>
        <translation>HR 3 or higher</translation>
    </message>
    <message>
        <source>参加資格はHR4以上</source>
        <translation>HR 4 or higher</translation>
    </message>
    <message>
        <source>参加資格はHR5以上</source>
        <translation>HR 5 or higher</translation>
    </message>
    <message>
        <source>参加資格はHR6以上</source>
        <translation>HR 6 or higher</translation>
    </message>
    <message>
        <source>大剣・限定クエスト</source>
        <translation>Great sword only</translation>
    </message>
    <message>
        <source>ランス・限定クエスト</source>
        <translation>Lance only</translation>
    </message>
    <message>
        <source>ハンマー・限定クエスト</source>
        <translation>Hammer only</translation>
    </message>
    <message>
        <source>片手剣・限定クエスト</source>
        <translation>Sword and shield only</translation>
    </message>
    <message>
        <source>ボウガン・限定クエスト</source>
        <translation>Bowgun only</translation>
    </message>
    <message>
        <source>双剣・限定クエスト</source>
        <translation>Dual swords only</translation>
    </message>
    <message>
        <source>太刀・限定クエスト</source>
        <translation>Long sword only</translation>
    </message>
    <message>
        <source>ガンランス・限定クエスト</source>
        <translation>Gunlance only</translation>
    </message>
    <message>
        <source>狩猟笛・限定クエスト</source>
        <translation>Hunting horn only</translation>
    </message>
    <message>
        <source>弓・限定クエスト</source>
        <translation>Bow only</translation>
    </message>
    <message>
        <source>受注＆参加資格は、防具未装備</source>
        <translation>No armour to take or join</translation>
    </message>
    <message>
        <source>２人以下・限定クエスト&#x3000;アイテム持込なし</source>
        <translation>Two hunters at most, no items</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>砦</source>
        <translation>Fortress</translation>
    </message>
    <message>
        <source>森丘</source>
        <translation>Woods+Hills</translation>
    </message>
    <message>
        <source>砂漠＜昼＞</source>
        <translation>Desert day</translation>
    </message>
    <message>
        <source>沼地＜昼＞</source>
        <translation>Swamp day</translation>
    </message>
    <message>
        <source>火山＜昼＞</source>
        <translation>Volcano day</translation>
    </message>
    <message>
        <source>密林＜昼＞</source>
        <translation>Jungle day</translation>
    </message>
    <message>
        <source>シュレイド城</source>
        <translation>Schrade</translation>
    </message>
    <message>
        <source>決戦場</source>
        <translation>Battlefield</translation>
    </message>
    <message>
        <source>大闘技場</source>
        <translation>Great Arena</translation>
    </message>
    <message>
        <source>闘技場</source>
        <translation>Arena</translation>
    </message>
    <message>
        <source>雪山＜昼＞</source>
        <translation>Snowy day</translation>
    </message>
    <message>
        <source>街</source>
        <translation>Town</translation>
    </message>
    <message>
        <source>塔</source>
        <translation>Tower</translation>
    </message>
    <message>
        <source>森丘＜夜＞</source>
        <translation>Woods night</translation>
    </message>
    <message>
        <source>砂漠＜夜＞</source>
        <translation>Desert nt.</translation>
    </message>
    <message>
        <source>沼地＜夜＞</source>
        <translation>Swamp night</translation>
    </message>
    <message>
        <source>火山＜夜＞</source>
        <translation>Volc. night</translation>
    </message>
    <message>
        <source>密林＜夜＞</source>
        <translation>Jungle nt.</translation>
    </message>
    <message>
        <source>雪山＜夜＞</source>
        <translation>Snowy night</translation>
    </message>
    <message>
        <source>街＜夜＞</source>
        <translation>Town night</translation>
    </message>
    <message>
        <source>砦＜夜＞</source>
        <translation>Fort night</translation>
    </message>
    <message>
        <source>大闘技場＜夜＞</source>
        <translation>Gr.Arena night</translation>
    </message>
    <message>
        <source>闘技場＜夜＞</source>
        <translation>Arena night</translation>
    </message>
    <message>
        <source>ORBA2_QUESTについて</source>
        <translation>About ORBA2_QUEST</translation>
    </message>
    <message>
        <source>クエスト名</source>
        <translation>Quest name</translation>
    </message>
    <message>
        <source>イベント種別</source>
        <translation>Event type</translation>
    </message>
    <message>
        <source>特殊条件</source>
        <translation>Terms</translation>
    </message>
    <message>
        <source>クエスト番号</source>
        <translation>Quest no.</translation>
    </message>
    <message>
        <source>クエストLv</source>
        <translation>Quest Lv</translation>
    </message>
    <message>
        <source>契約金</source>
        <translation>Fee</translation>
    </message>
    <message>
        <source>報酬金</source>
        <translation>Reward</translation>
    </message>
    <message>
        <source>罰則金</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>GP</source>
        <translation>GP</translation>
    </message>
    <message>
        <source>時間(分)</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>指定地（表示用）</source>
        <translation>Place (shown)</translation>
    </message>
    <message>
        <source>主なモンスター</source>
        <translation>Main monsters</translation>
    </message>
    <message>
        <source>依頼主</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>成功条件</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>依頼内容</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>失敗条件</source>
        <translation>Failure</translation>
    </message>
</context>
<context>
    <name>ByteOwner</name>
    <message>
        <source>ヘッダのフィールド</source>
        <translation>header field</translation>
    </message>
    <message>
        <source>リンク</source>
        <translation>link</translation>
    </message>
    <message>
        <source>表</source>
        <translation>table</translation>
    </message>
    <message>
        <source>行（どのフィールドも読まないバイト）</source>
        <translation>row (a byte no field reads)</translation>
    </message>
    <message>
        <source>フィールド</source>
        <translation>field</translation>
    </message>
    <message>
        <source>一覧の終端</source>
        <translation>end of the list</translation>
    </message>
    <message>
        <source>識別子リスト</source>
        <translation>identifier list</translation>
    </message>
    <message>
        <source>テキスト</source>
        <translation>text</translation>
    </message>
    <message>
        <source>テキストの空き</source>
        <translation>room after the text</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>file name</translation>
    </message>
</context>
<context>
    <name>ByteViewWindow</name>
    <message>
        <source>バイト表示</source>
        <translation>Byte view</translation>
    </message>
    <message>
        <source>1 行のバイト数</source>
        <translation>Bytes a row</translation>
    </message>
    <message>
        <source>読み方</source>
        <translation>Read as</translation>
    </message>
    <message>
        <source>値</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>テキスト</source>
        <translation>Texts</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>ヘッダ</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>支給品</source>
        <translation>Supply</translation>
    </message>
    <message>
        <source>報酬</source>
        <translation>Rewards</translation>
    </message>
    <message>
        <source>大型モンスター</source>
        <translation>Large monsters</translation>
    </message>
    <message>
        <source>エリア</source>
        <translation>Areas</translation>
    </message>
    <message>
        <source>（UTF-8 として読めません）</source>
        <translation>(not UTF-8)</translation>
    </message>
    <message>
        <source>、読んだ値 %1</source>
        <translation>, value read %1</translation>
    </message>
    <message>
        <source>保存でこのバイトは %1 になります</source>
        <translation>The save makes this byte %1</translation>
    </message>
    <message>
        <source>保存で変わるバイト</source>
        <translation>Changed by the save</translation>
    </message>
    <message>
        <source>バイトを選んでください</source>
        <translation>Select bytes</translation>
    </message>
    <message>
        <source>%1 から %2 バイト</source>
        <translation>%2 bytes from %1</translation>
    </message>
    <message>
        <source>持ち主</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>不明</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>重なり</source>
        <translation>Overlap</translation>
    </message>
    <message>
        <source>不明：どの構造も読まないバイト（そのまま保たれます）</source>
        <translation>Unknown: no structure reads this byte (it is kept as it is)</translation>
    </message>
    <message>
        <source>重なり：二つ以上の構造が読むバイト</source>
        <translation>Overlap: two structures or more read this byte</translation>
    </message>
    <message>
        <source>%1 — %2 (追加フィールド、%3)、読んだ値 %4</source>
        <translation>%1 — %2 (extra field, %3), value read %4</translation>
    </message>
</context>
<context>
    <name>ChangeSummaryDialog</name>
    <message>
        <source>保存の確認</source>
        <translation>Confirm save</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>変更内容</source>
        <translation>Changes</translation>
    </message>
    <message>
        <source>次回から表示しない</source>
        <translation>Don&apos;t show again</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存先: </source>
        <translation>Save to: </translation>
    </message>
    <message>
        <source>
セーブデータのスロット %1（0x%2 から 26,640 バイト）</source>
        <translation>
Save-data slot %1 (26,640 bytes from 0x%2)</translation>
    </message>
    <message>
        <source>
QUEファイル（ファイル全体を書き換えます）</source>
        <translation>
QUE file (the whole file is rewritten)</translation>
    </message>
    <message>
        <source>
新しいファイルを作成します</source>
        <translation>
A new file is created</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>変更前</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>変更後</source>
        <translation>After</translation>
    </message>
    <message>
        <source>%1: %2 → %3</source>
        <translation>%1: %2 → %3</translation>
    </message>
</context>
<context>
    <name>CompareWindow</name>
    <message>
        <source>比較</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>比較するクエスト:</source>
        <translation>Compared with:</translation>
    </message>
    <message>
        <source>（なし）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>QUEファイル</source>
        <translation>QUE file</translation>
    </message>
    <message>
        <source>スロット 1</source>
        <translation>Slot 1</translation>
    </message>
    <message>
        <source>スロット 2</source>
        <translation>Slot 2</translation>
    </message>
    <message>
        <source>スロット 3</source>
        <translation>Slot 3</translation>
    </message>
    <message>
        <source>ファイルを開く...</source>
        <translation>Open File...</translation>
    </message>
    <message>
        <source>開いているファイルの、いまディスクにある内容と比べます</source>
        <translation>Compare with the open file as it is on disk now</translation>
    </message>
    <message>
        <source>ディスク上のファイル</source>
        <translation>File on Disk</translation>
    </message>
    <message>
        <source>違いだけ表示</source>
        <translation>Differences only</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>開いているクエスト</source>
        <translation>Open quest</translation>
    </message>
    <message>
        <source>比較するクエスト</source>
        <translation>Other quest</translation>
    </message>
    <message>
        <source>選んだ項目・行・一覧・区分を、比較するクエストから開いているクエストに取り込みます（元に戻すで戻せます）</source>
        <translation>Takes the selected field, row, list or section from the other quest into the open one (Undo takes it back)</translation>
    </message>
    <message>
        <source>選んだ項目を取り込む</source>
        <translation>Take Selected</translation>
    </message>
    <message>
        <source>共通の祖先とのマージ</source>
        <translation>Merge with a common ancestor</translation>
    </message>
    <message>
        <source>祖先:</source>
        <translation>Ancestor:</translation>
    </message>
    <message>
        <source>祖先のファイル...</source>
        <translation>Ancestor File...</translation>
    </message>
    <message>
        <source>開いているファイルのバックアップのうち、両方のクエストより古い最新のものを祖先にします</source>
        <translation>Takes the newest backup of the open file that is older than both quests as the ancestor</translation>
    </message>
    <message>
        <source>最新のバックアップ</source>
        <translation>Newest Backup</translation>
    </message>
    <message>
        <source>競合する項目</source>
        <translation>Conflict</translation>
    </message>
    <message>
        <source>祖先</source>
        <translation>Ancestor</translation>
    </message>
    <message>
        <source>採用</source>
        <translation>Take</translation>
    </message>
    <message>
        <source>マージを取り込む</source>
        <translation>Apply Merge</translation>
    </message>
    <message>
        <source>基本データ</source>
        <translation>Basic data</translation>
    </message>
    <message>
        <source>テキスト</source>
        <translation>Texts</translation>
    </message>
    <message>
        <source>支給品と報酬</source>
        <translation>Supply and rewards</translation>
    </message>
    <message>
        <source>モンスター</source>
        <translation>Monsters</translation>
    </message>
    <message>
        <source>%1 行</source>
        <translation>Rows: %1</translation>
    </message>
    <message>
        <source>×%1</source>
        <translation>×%1</translation>
    </message>
    <message>
        <source>支給品</source>
        <translation>Supply</translation>
    </message>
    <message>
        <source>小型モンスターのエリア</source>
        <translation>Small-monster areas</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Placements</translation>
    </message>
    <message>
        <source>%1 は%2として読めません。</source>
        <translation>%1 cannot be read as %2.</translation>
    </message>
    <message>
        <source>セーブデータのスロット %1</source>
        <translation>slot %1 of a save-data file</translation>
    </message>
    <message>
        <source>%1（スロット %2）</source>
        <translation>%1 (slot %2)</translation>
    </message>
    <message>
        <source>開いているクエストにはファイルがありません。</source>
        <translation>The open quest has no file.</translation>
    </message>
    <message>
        <source>ディスク上の %1</source>
        <translation>%1 on disk</translation>
    </message>
    <message>
        <source>両方のクエストより古いバックアップはありません。</source>
        <translation>There is no backup older than both quests.</translation>
    </message>
    <message>
        <source>QUEファイル (*.que)|*.que|すべてのファイル (*.*)|*</source>
        <translation>QUE files (*.que)|*.que|All files (*.*)|*</translation>
    </message>
    <message>
        <source>共通の祖先</source>
        <translation>Common ancestor</translation>
    </message>
    <message>
        <source>取り込めませんでした: %1</source>
        <translation>Could not take it in: %1</translation>
    </message>
    <message>
        <source>比較から取り込む</source>
        <translation>Take from comparison</translation>
    </message>
    <message>
        <source>取り込みました。元に戻す（Ctrl+Z）で戻せます。</source>
        <translation>Taken in. Undo (Ctrl+Z) takes it back.</translation>
    </message>
    <message>
        <source>取り込む違いはありません。</source>
        <translation>There is no difference to take.</translation>
    </message>
    <message>
        <source>このクエストに入らないため取り込めなかった項目: %1</source>
        <translation>Not taken, as this quest has no room for them: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>保存の前の確認に、注意が %1 件あります。</source>
        <translation>Notes in the check before saving: %1.</translation>
    </message>
    <message>
        <source>マージ</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>比較するクエストを選んでください。</source>
        <translation>Choose the quest to compare with.</translation>
    </message>
    <message>
        <source>違いはありません。</source>
        <translation>No differences.</translation>
    </message>
    <message>
        <source>違い: %1 項目</source>
        <translation>Differences: %1</translation>
    </message>
    <message>
        <source>共通の祖先を選ぶと、両方の変更をマージできます。</source>
        <translation>Choose a common ancestor to merge both quests&apos; changes.</translation>
    </message>
    <message>
        <source>（行数）</source>
        <translation> (rows)</translation>
    </message>
    <message>
        <source>競合 %1 件。マージは開いているクエストの %2 項目を変えます。</source>
        <translation>Conflicts: %1. Fields the merge changes in the open quest: %2.</translation>
    </message>
    <message>
        <source>1回で出る確率</source>
        <translation>Chance in one run</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>Nothing</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>戻す</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>破棄</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>後で</source>
        <translation>Later</translation>
    </message>
</context>
<context>
    <name>ExtraFieldsWindow</name>
    <message>
        <source>追加フィールド</source>
        <translation>Extra fields</translation>
    </message>
    <message>
        <source>%1（%2、0x%3 から %4 バイト）</source>
        <translation>%1 (%2, %4 bytes from 0x%3)</translation>
    </message>
    <message>
        <source>名前の付いたフィールドはありません（~/.local/share/orba2_quest/fields/*.json、または --fields）。</source>
        <translation>No fields are named (~/.local/share/orba2_quest/fields/*.json, or --fields).</translation>
    </message>
    <message>
        <source>%1 は使いません：%2</source>
        <translation>%1 is not used: %2</translation>
    </message>
    <message>
        <source>%1 の「%2」は使いません：%3</source>
        <translation>&quot;%2&quot; of %1 is not used: %3</translation>
    </message>
    <message>
        <source>追加フィールド %1</source>
        <translation>Extra field %1</translation>
    </message>
    <message>
        <source>%1: 「%2」はこのフィールドの値として読めません</source>
        <translation>%1: &quot;%2&quot; is no value of this field</translation>
    </message>
</context>
<context>
    <name>FieldCaptions</name>
    <message>
        <source>クエストのファイル名</source>
        <translation>Quest file name</translation>
    </message>
    <message>
        <source>基本報酬</source>
        <translation>Base reward</translation>
    </message>
    <message>
        <source>追加報酬１</source>
        <translation>Extra reward 1</translation>
    </message>
    <message>
        <source>追加報酬２</source>
        <translation>Extra reward 2</translation>
    </message>
    <message>
        <source>追加報酬３</source>
        <translation>Extra reward 3</translation>
    </message>
    <message>
        <source>追加報酬４</source>
        <translation>Extra reward 4</translation>
    </message>
    <message>
        <source>追加報酬５</source>
        <translation>Extra reward 5</translation>
    </message>
    <message>
        <source>追加報酬６</source>
        <translation>Extra reward 6</translation>
    </message>
    <message>
        <source>%1 %2 行目</source>
        <translation>%1, row %2</translation>
    </message>
    <message>
        <source>小型モンスター エリア %1</source>
        <translation>Small monsters, area %1</translation>
    </message>
    <message>
        <source>%1 の %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 行目</source>
        <translation>row %1</translation>
    </message>
    <message>
        <source>支給品</source>
        <translation>Supplies</translation>
    </message>
    <message>
        <source>報酬 %1</source>
        <translation>Rewards, %1</translation>
    </message>
    <message>
        <source>大型モンスター</source>
        <translation>Large monsters</translation>
    </message>
    <message>
        <source>（なし）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>%1: %2 → %3</source>
        <translation>%1: %2 → %3</translation>
    </message>
    <message>
        <source>クエスト番号</source>
        <translation>Quest no.</translation>
    </message>
    <message>
        <source>時間(分)</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>契約金</source>
        <translation>Fee</translation>
    </message>
    <message>
        <source>報酬金</source>
        <translation>Reward</translation>
    </message>
    <message>
        <source>罰則金</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>GP</source>
        <translation>GP</translation>
    </message>
    <message>
        <source>クエストLv</source>
        <translation>Quest Lv</translation>
    </message>
    <message>
        <source>指定地（表示用）</source>
        <translation>Place (shown)</translation>
    </message>
    <message>
        <source>特殊条件</source>
        <translation>Terms</translation>
    </message>
    <message>
        <source>イベント種別</source>
        <translation>Event type</translation>
    </message>
    <message>
        <source>クエスト名</source>
        <translation>Quest name</translation>
    </message>
    <message>
        <source>成功条件</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>失敗条件</source>
        <translation>Failure</translation>
    </message>
    <message>
        <source>依頼内容</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>主なモンスター</source>
        <translation>Main monsters</translation>
    </message>
    <message>
        <source>依頼主</source>
        <translation>Client</translation>
    </message>
    <message>
        <source>アイテム</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>個数</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>確率(%)</source>
        <translation>Prob %</translation>
    </message>
    <message>
        <source>出現モンスター</source>
        <translation>Monster</translation>
    </message>
    <message>
        <source>匹数</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>出現マップ</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>備考</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Ｘ座標</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Ｙ座標</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Ｚ座標</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
</context>
<context>
    <name>FieldGlossaryWindow</name>
    <message>
        <source>支給品</source>
        <translation>Supplies</translation>
    </message>
    <message>
        <source>報酬品</source>
        <translation>Rewards</translation>
    </message>
    <message>
        <source>大型モンスター</source>
        <translation>Large monsters</translation>
    </message>
    <message>
        <source>小型モンスター</source>
        <translation>Small monsters</translation>
    </message>
    <message>
        <source>基本データ</source>
        <translation>Basic data</translation>
    </message>
    <message>
        <source>項目の説明</source>
        <translation>Field help</translation>
    </message>
</context>
<context>
    <name>FieldHelp</name>
    <message>
        <source>クエストの番号。保存のたびに、ブロックの終わりのクエストのファイル名 m?????.mi もこの番号から書き直されます。</source>
        <translation>The quest&apos;s number. Every save also rewrites the quest&apos;s file name m?????.mi at the end of the block from it.</translation>
    </message>
    <message>
        <source>クエストの制限時間。</source>
        <translation>The quest&apos;s time limit.</translation>
    </message>
    <message>
        <source>分（ファイルには 1/30 秒単位、1 分 = 1800）</source>
        <translation>minutes (the file counts 1/30 s, 1,800 a minute)</translation>
    </message>
    <message>
        <source>クエストを受けるときに払う契約金。</source>
        <translation>The fee paid to take the quest.</translation>
    </message>
    <message>
        <source>クエストを達成したときに受け取る報酬金。</source>
        <translation>The money paid when the quest is completed.</translation>
    </message>
    <message>
        <source>クエストに失敗したときの罰則金。</source>
        <translation>The fine charged when the quest fails.</translation>
    </message>
    <message>
        <source>クエストで得られるGポイント。</source>
        <translation>The G points the quest gives.</translation>
    </message>
    <message>
        <source>クエストのレベル。選択肢の 1〜8 がそのままコード 1〜8 です。</source>
        <translation>The quest&apos;s level: the entries 1 to 8 are the codes 1 to 8.</translation>
    </message>
    <message>
        <source>クエストに表示する狩り場。表示だけに使う値で、コード 1〜26（26 は「なし」）。</source>
        <translation>The place shown for the quest, for display only: codes 1 to 26 (26 is 「なし」, none).</translation>
    </message>
    <message>
        <source>受注や参加の条件。コード 0〜17（0 は「なし」）。</source>
        <translation>A condition for taking or joining the quest: codes 0 to 17 (0 is 「なし」, none).</translation>
    </message>
    <message>
        <source>クエストの種別。コード 1、2、4、129、136（討伐、採集、狩猟、討伐、特殊）。</source>
        <translation>The kind of quest: codes 1, 2, 4, 129, 136 (討伐, 採集, 狩猟, 討伐, 特殊).</translation>
    </message>
    <message>
        <source>クエストの名前。</source>
        <translation>The quest&apos;s name.</translation>
    </message>
    <message>
        <source>達成の条件として表示する文。</source>
        <translation>The text shown as the condition of success.</translation>
    </message>
    <message>
        <source>失敗の条件として表示する文。</source>
        <translation>The text shown as the condition of failure.</translation>
    </message>
    <message>
        <source>依頼の内容の文。</source>
        <translation>The text of the request.</translation>
    </message>
    <message>
        <source>主なモンスターとして表示する文。</source>
        <translation>The text shown as the quest&apos;s main monsters.</translation>
    </message>
    <message>
        <source>依頼主の名前。</source>
        <translation>The name of the client.</translation>
    </message>
    <message>
        <source>クエストの始めに渡されるアイテム。アイテム 0 はリストの終わりの印で、その後の行は読まれません。</source>
        <translation>An item handed out at the start of the quest. Item 0 marks the end of the list: the rows after it are not read.</translation>
    </message>
    <message>
        <source>渡される個数。</source>
        <translation>How many are handed out.</translation>
    </message>
    <message>
        <source>この報酬グループからこの行のアイテムが選ばれる確率。グループの確率の合計は 100 にします。入力は 100 まで、65535 はリストの終わりの印です。</source>
        <translation>The chance that this row&apos;s item is the one given from its reward group; a group&apos;s chances should add up to 100. Typed values stop at 100; 65535 marks the end of the list.</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>報酬のアイテム。</source>
        <translation>The reward item.</translation>
    </message>
    <message>
        <source>報酬の個数。</source>
        <translation>How many are given.</translation>
    </message>
    <message>
        <source>出現する大型モンスター。65535 は出現リストの終わりの印です。</source>
        <translation>The large monster placed. 65535 marks the end of the placement list.</translation>
    </message>
    <message>
        <source>出現する数。</source>
        <translation>How many appear.</translation>
    </message>
    <message>
        <source>大型モンスターが出現するエリア（マップ）。</source>
        <translation>The map area the large monster appears in.</translation>
    </message>
    <message>
        <source>出現のしかたを決めるゲームの特別な値。数のまま残します。</source>
        <translation>A special value of the game for how the monster appears; kept as the number it is.</translation>
    </message>
    <message>
        <source>出現位置のＸ座標（配置図の横方向、右が正）。</source>
        <translation>The X coordinate of the placement (across in 配置図, positive to the right).</translation>
    </message>
    <message>
        <source>ゲームの座標の単位</source>
        <translation>the game&apos;s units of position</translation>
    </message>
    <message>
        <source>出現位置のＹ座標（配置図の縦方向、下が正）。</source>
        <translation>The Y coordinate of the placement (up and down in 配置図, positive downwards).</translation>
    </message>
    <message>
        <source>出現位置の高さ（Ｚ座標）。</source>
        <translation>The height of the placement (Z coordinate).</translation>
    </message>
    <message>
        <source>出現したときの向き。</source>
        <translation>The direction the monster faces when it appears.</translation>
    </message>
    <message>
        <source>ゲームの角度の値</source>
        <translation>the game&apos;s angle value</translation>
    </message>
    <message>
        <source>この小型モンスターのグループが出現するエリア（マップ）。エリア 0 はマップ表の終わりの印です。</source>
        <translation>The map area this group of small monsters is in. Area 0 marks the end of the map table.</translation>
    </message>
    <message>
        <source>出現する小型モンスター。65535 は出現リストの終わりの印です。</source>
        <translation>The small monster placed. 65535 marks the end of the placement list.</translation>
    </message>
    <message>
        <source>出現したときの向き。読むときは 32 ビット、書き込むのは下の 16 ビットだけです。</source>
        <translation>The direction the monster faces when it appears. It is read as 32 bits; only the lower 16 are written.</translation>
    </message>
    <message>
        <source>支給品リスト</source>
        <translation>the supply list</translation>
    </message>
    <message>
        <source>報酬リスト</source>
        <translation>the reward list</translation>
    </message>
    <message>
        <source>大型モンスターの出現リスト</source>
        <translation>the large monsters&apos; placement list</translation>
    </message>
    <message>
        <source>マップ表</source>
        <translation>the map table</translation>
    </message>
    <message>
        <source>各エリアの小型モンスターの出現リスト</source>
        <translation>each area&apos;s placement list of small monsters</translation>
    </message>
    <message>
        <source>%1〜%2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1〜%2（書き込むのは下の 16 ビット）</source>
        <translation>%1 to %2 (the lower 16 bits are written)</translation>
    </message>
    <message>
        <source>、アイテムの一覧の番号</source>
        <translation>, a number of the item list</translation>
    </message>
    <message>
        <source>、エリアの一覧の番号</source>
        <translation>, a number of the area list</translation>
    </message>
    <message>
        <source>、モンスターの一覧の番号</source>
        <translation>, a number of the monster list</translation>
    </message>
    <message>
        <source>1 バイト（u8）</source>
        <translation>1 byte (u8)</translation>
    </message>
    <message>
        <source>2 バイト（u16、下位バイトが先）</source>
        <translation>2 bytes (u16, low byte first)</translation>
    </message>
    <message>
        <source>4 バイト（u32、1/30 秒単位、下位バイトが先）</source>
        <translation>4 bytes (u32 of 1/30 s, low byte first)</translation>
    </message>
    <message>
        <source>4 バイト（i32、下位バイトが先）</source>
        <translation>4 bytes (i32, low byte first)</translation>
    </message>
    <message>
        <source>4 バイト（i32 として読み、下の 2 バイトを書き込む）</source>
        <translation>4 bytes (read as i32, the lower 2 bytes written)</translation>
    </message>
    <message>
        <source>ブロックの %1 から %2</source>
        <translation>%2 at %1 of the block</translation>
    </message>
    <message>
        <source>%1 の各行（%2 バイト）の +%3 から %4</source>
        <translation>%4 at +%3 of each row (%2 bytes) of %1</translation>
    </message>
    <message>
        <source>このテキストの場所に入るバイト数まで（欄の横の「残り」）</source>
        <translation>up to the bytes the text&apos;s room holds (「残り」 beside the control)</translation>
    </message>
    <message>
        <source>テキスト表の項目 %1（+%2）が指す位置の、0 で終わる UTF-8 の文字列</source>
        <translation>a zero-terminated UTF-8 string where entry %1 of the text table (+%2) points</translation>
    </message>
    <message>
        <source>単位: %1</source>
        <translation>Unit: %1</translation>
    </message>
    <message>
        <source>範囲: %1</source>
        <translation>Range: %1</translation>
    </message>
    <message>
        <source>バイト: %1</source>
        <translation>Bytes: %1</translation>
    </message>
</context>
<context>
    <name>ItemsPage</name>
    <message>
        <source>支給品</source>
        <translation>Supplies</translation>
    </message>
    <message>
        <source>アイテム検索</source>
        <translation>Find item</translation>
    </message>
    <message>
        <source>報酬品</source>
        <translation>Rewards</translation>
    </message>
    <message>
        <source>種別</source>
        <translation>List</translation>
    </message>
    <message>
        <source>基本報酬</source>
        <translation>Base reward</translation>
    </message>
    <message>
        <source>追加報酬１</source>
        <translation>Extra reward 1</translation>
    </message>
    <message>
        <source>追加報酬２</source>
        <translation>Extra reward 2</translation>
    </message>
    <message>
        <source>追加報酬３</source>
        <translation>Extra reward 3</translation>
    </message>
    <message>
        <source>追加報酬４</source>
        <translation>Extra reward 4</translation>
    </message>
    <message>
        <source>追加報酬５</source>
        <translation>Extra reward 5</translation>
    </message>
    <message>
        <source>追加報酬６</source>
        <translation>Extra reward 6</translation>
    </message>
</context>
<context>
    <name>LibraryTableModel</name>
    <message>
        <source>このファイルは%1</source>
        <translation>This file is %1</translation>
    </message>
    <message>
        <source>読めません：%1</source>
        <translation>Cannot be read: %1</translation>
    </message>
    <message>
        <source>（クエストなし）</source>
        <translation>(no quest)</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>スロット</source>
        <translation>Slot</translation>
    </message>
    <message>
        <source>問題点</source>
        <translation>Problems</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>%1: %2 と入力されていますが、この欄に入るのは %3〜%4 のため %5 として保存されます</source>
        <translation>%1: %2 was typed, but this field holds %3 to %4, so %5 is saved</translation>
    </message>
    <message>
        <source>「%1」が長すぎて保存できません（%2 バイト、入るのは %3 バイトまで）</source>
        <translation>&quot;%1&quot; is too long to save (%2 bytes; it holds at most %3)</translation>
    </message>
    <message>
        <source>%1 文字目「%2」はゲームの文字コード (cp932) にありません</source>
        <translation>character %1 &quot;%2&quot; is not in the game&apos;s character set (cp932)</translation>
    </message>
    <message>
        <source>%1 文字目は UTF-8 ではありません</source>
        <translation>character %1 is not UTF-8</translation>
    </message>
    <message>
        <source>%1 文字目は NUL で、テキストはそこで終わります</source>
        <translation>character %1 is a NUL, which ends the text there</translation>
    </message>
    <message>
        <source>テキストは %1 バイトで、保存されるのは %2 バイトまでです</source>
        <translation>the text is %1 bytes; at most %2 are saved</translation>
    </message>
    <message>
        <source>「%1」を開けません（%2）</source>
        <translation>Cannot open &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>「%1」は他のプログラムが使用中です</source>
        <translation>&quot;%1&quot; is in use by another program</translation>
    </message>
    <message>
        <source>「%1」を読み込めません（%2）</source>
        <translation>Cannot read &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>「%1」に書き込めません（%2）</source>
        <translation>Cannot write &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>「%1」は他のプログラムで変更されています（%2）</source>
        <translation>&quot;%1&quot; was changed by another program (%2)</translation>
    </message>
    <message>
        <source>「%1」を「%2」にバックアップできません（%3）</source>
        <translation>Cannot back up &quot;%1&quot; into &quot;%2&quot; (%3)</translation>
    </message>
    <message>
        <source>%1 バイト</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>QUEファイルの大きさです（%1）。</source>
        <translation>the size of a QUE file (%1). </translation>
    </message>
    <message>
        <source>セーブデータの大きさです（%1、クエスト枠 3 つ）。</source>
        <translation>the size of a save-data file (%1, three quest slots). </translation>
    </message>
    <message>
        <source>空です（0 バイト）。</source>
        <translation>empty (0 bytes). </translation>
    </message>
    <message>
        <source>%1で、QUEファイル（ちょうど %2 バイト）でもセーブデータ（%3 バイト以上）でもありません。</source>
        <translation>%1, neither a QUE file (exactly %2 bytes) nor save data (at least %3 bytes). </translation>
    </message>
    <message>
        <source>%1: %2 と入力されていますが、この値ではこの行がリストの終わりの印になり、この行から後ろは読み込まれなくなります（この欄に入るのは %3〜%4）</source>
        <translation>%1: %2 was typed, but this value marks the end of the list, so this row and the rows after it are no longer read (this field holds %3 to %4)</translation>
    </message>
    <message>
        <source>「%1」は %2 バイトあり、クエストのファイル（%3 バイトまで）より大きいため使えません。何も読み込んでいません</source>
        <translation>&quot;%1&quot; is %2 bytes, larger than any quest file (at most %3 bytes), and cannot be used. Nothing was read</translation>
    </message>
    <message>
        <source>「%1」に書き込めません（%2）。書き込みの途中だったため元の内容を書き戻しました。ファイルは保存前のままです</source>
        <translation>Cannot write &quot;%1&quot; (%2). The save had begun writing into it, so its old contents were written back: the file is as it was before the save</translation>
    </message>
    <message>
        <source>「%1」に書き込めません（%2）。新しいブロックを書き込んだ後で失敗し、元の内容を書き戻せませんでした。ファイルには新しい内容、元の内容、またはその混ざったものが入っている可能性があり、ディスクに保存されていない可能性もあります</source>
        <translation>Cannot write &quot;%1&quot; (%2). The save failed after it had written the new block, and the old contents could not be written back: the file may hold the new contents, the old ones or a mix of both, and may not be on disk yet</translation>
    </message>
    <message>
        <source>。バックアップはありません</source>
        <translation>. There is no backup</translation>
    </message>
    <message>
        <source>。元のファイルはバックアップ「%1」にあります</source>
        <translation>. The file as it was is in the backup &quot;%1&quot;</translation>
    </message>
    <message>
        <source>「%1」はフォルダです。クエストはファイルにしか読み書きできません</source>
        <translation>&quot;%1&quot; is a folder. A quest is read from and saved in files only</translation>
    </message>
    <message>
        <source>「%1」は FIFO（名前付きパイプ）です。クエストはふつうのファイルにしか読み書きできません</source>
        <translation>&quot;%1&quot; is a FIFO (a named pipe). A quest is read from and saved in regular files only</translation>
    </message>
    <message>
        <source>「%1」はデバイスです。クエストはふつうのファイルにしか読み書きできません</source>
        <translation>&quot;%1&quot; is a device. A quest is read from and saved in regular files only</translation>
    </message>
    <message>
        <source>「%1」はソケットです。クエストはふつうのファイルにしか読み書きできません</source>
        <translation>&quot;%1&quot; is a socket. A quest is read from and saved in regular files only</translation>
    </message>
    <message>
        <source>「%1」はふつうのファイルではありません。クエストはふつうのファイルにしか読み書きできません</source>
        <translation>&quot;%1&quot; is not a regular file. A quest is read from and saved in regular files only</translation>
    </message>
    <message>
        <source>%1: %2 バイトが入力されましたが、このフィールドは %3 バイトです</source>
        <translation>%1: %2 bytes given, but the field is %3 bytes long</translation>
    </message>
</context>
<context>
    <name>MonsterPage</name>
    <message>
        <source>飛竜系</source>
        <translation>Large monsters</translation>
    </message>
</context>
<context>
    <name>NameLists</name>
    <message>
        <source>アイテム</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>エリア</source>
        <translation>Areas</translation>
    </message>
    <message>
        <source>モンスター</source>
        <translation>Monsters</translation>
    </message>
    <message>
        <source>次の名前リストは使えないため、組み込みのリストを使います。

</source>
        <translation>These name lists cannot be used; the built-in lists are used instead.

</translation>
    </message>
    <message>
        <source>名前リスト:</source>
        <translation>Name lists:</translation>
    </message>
    <message>
        <source>組み込み</source>
        <translation>built in</translation>
    </message>
    <message>
        <source>使えなかったファイル:</source>
        <translation>Refused files:</translation>
    </message>
</context>
<context>
    <name>PlacementMapWindow</name>
    <message>
        <source>配置図</source>
        <translation>Placement map</translation>
    </message>
    <message>
        <source>65536 / 周</source>
        <translation>65536 / turn</translation>
    </message>
    <message>
        <source>360 / 周</source>
        <translation>360 / turn</translation>
    </message>
    <message>
        <source>全体表示</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>画像として保存</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>エリア</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>角度</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>大型モンスター</source>
        <translation>Large monsters</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 ×%2</source>
        <translation>%1 ×%2</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg</source>
        <translation>PNG image (*.png)|*.png|SVG image (*.svg)|*.svg</translation>
    </message>
    <message>
        <source>画像を保存できませんでした：%1</source>
        <translation>The image could not be saved: %1</translation>
    </message>
    <message>
        <source>重なり %1</source>
        <translation>%1 stacked</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>吸着</source>
        <translation>Snap</translation>
    </message>
    <message>
        <source>%1（スロット %2）</source>
        <translation>%1 (slot %2)</translation>
    </message>
    <message>
        <source>配置図 — %1 — %2</source>
        <translation>Placement map — %1 — %2</translation>
    </message>
    <message>
        <source>%1（%2）
X %3&#x3000;Y %4&#x3000;Z %5
角度 %6
備考 %7</source>
        <translation>%1 (%2)
X %3  Y %4  Z %5
Angle %6
Note %7</translation>
    </message>
    <message>
        <source>
%1 にいる</source>
        <translation>
In %1</translation>
    </message>
    <message>
        <source>小型モンスター</source>
        <translation>Small monsters</translation>
    </message>
    <message>
        <source>X %1&#x3000;Y %2</source>
        <translation>X %1  Y %2</translation>
    </message>
    <message>
        <source>%1&#x3000;%2</source>
        <translation>%1  %2</translation>
    </message>
    <message>
        <source>ドラッグと矢印キーが配置を合わせるグリッドの間隔。なしなら矢印キーで 1 ずつ（Shift で 10）</source>
        <translation>The grid step drags and the arrow keys keep the marks on. Off: the arrow keys move by 1 (Shift: 10)</translation>
    </message>
    <message>
        <source>Ctrl+クリック・Shift+ドラッグで複数選択、Tab で次の配置、選択した配置の線の先の丸で向きを変える</source>
        <translation>Ctrl+click, Shift+drag: select several; Tab: the next mark; the knob at the end of a selected mark&apos;s line turns it</translation>
    </message>
    <message>
        <source>角度 %1</source>
        <translation>Angle %1</translation>
    </message>
</context>
<context>
    <name>ProblemListWindow</name>
    <message>
        <source>%1 %2 は選択肢（%3）にありません</source>
        <translation>%1 %2 is not one of the choices (%3)</translation>
    </message>
    <message>
        <source>%1 %2 は名前の一覧（%3〜%4）にありません</source>
        <translation>%1 %2 is not in the name list (%3 to %4)</translation>
    </message>
    <message>
        <source>クエストLv</source>
        <translation>Quest Lv</translation>
    </message>
    <message>
        <source>特殊条件</source>
        <translation>Terms</translation>
    </message>
    <message>
        <source>イベント種別</source>
        <translation>Event type</translation>
    </message>
    <message>
        <source>空のスロットです：ブロックのバイトがすべて 0 です</source>
        <translation>An empty slot: every byte of the block is 0</translation>
    </message>
    <message>
        <source>クエストがありません：ヘッダのリンクがどれもブロックの中を指していません</source>
        <translation>No quest: no link of the header points into the block</translation>
    </message>
    <message>
        <source>1〜%1</source>
        <translation>1 to %1</translation>
    </message>
    <message>
        <source>指定地</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>0〜%1</source>
        <translation>0 to %1</translation>
    </message>
    <message>
        <source>アイテム</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>エリア</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>モンスター</source>
        <translation>Monster</translation>
    </message>
    <message>
        <source>数が 0 です</source>
        <translation>The count is 0</translation>
    </message>
    <message>
        <source>%1 は支給品 %2 行目にもあります</source>
        <translation>%1 is in supplies row %2 too</translation>
    </message>
    <message>
        <source>確率 %1 が 100 を超えています</source>
        <translation>Probability %1 is over 100</translation>
    </message>
    <message>
        <source>確率の合計が %1 で、100 になりません</source>
        <translation>The probabilities add up to %1, not 100</translation>
    </message>
    <message>
        <source>%1 は小型モンスターのいるエリアの一覧にありません</source>
        <translation>%1 is not in the list of areas with small monsters</translation>
    </message>
    <message>
        <source>クエスト全体</source>
        <translation>Whole quest</translation>
    </message>
    <message>
        <source>参考</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>問題点</source>
        <translation>Problems</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>場所</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>What</translation>
    </message>
    <message>
        <source>問題点はありません。</source>
        <translation>No problems.</translation>
    </message>
    <message>
        <source>%1 件</source>
        <translation>%1 found</translation>
    </message>
    <message>
        <source>アイテムが「－」です：次に読むと支給品の一覧はこの行の前で終わります</source>
        <translation>The item is &quot;－&quot;: on the next read the supply list ends before this row</translation>
    </message>
    <message>
        <source>アイテムが「－」です：この報酬では何も手に入りません</source>
        <translation>The item is &quot;－&quot;: this reward gives nothing</translation>
    </message>
    <message>
        <source>%1 がこのセクションの識別子リスト（使うモンスターの一覧）にありません</source>
        <translation>%1 is not in the identifier list of its section (the monsters the section uses)</translation>
    </message>
    <message>
        <source>長すぎて保存できません（%1 バイト、入るのは %2 バイトまで）</source>
        <translation>Too long to save (%1 bytes; it holds at most %2)</translation>
    </message>
    <message>
        <source>すべて</source>
        <translation>All kinds</translation>
    </message>
    <message>
        <source>警告だけ</source>
        <translation>Warnings only</translation>
    </message>
    <message>
        <source>参考だけ</source>
        <translation>Notes only</translation>
    </message>
    <message>
        <source>表示する種類</source>
        <translation>The kinds of problem shown</translation>
    </message>
    <message>
        <source>%1 件（うち %2 件を表示）</source>
        <translation>%1 found, %2 shown</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuestLibraryWindow</name>
    <message>
        <source>クエスト一覧</source>
        <translation>Quest list</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>読込</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>絞り込み</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>クエスト</source>
        <translation>Quests</translation>
    </message>
    <message>
        <source>未解析のバイト</source>
        <translation>Unknown bytes</translation>
    </message>
    <message>
        <source>チェック結果</source>
        <translation>Check results</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open quest</translation>
    </message>
    <message>
        <source>比較</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>チェック</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>書き出し...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>すべての列とテキスト</source>
        <translation>Every column and the texts</translation>
    </message>
    <message>
        <source>6 つのテキスト</source>
        <translation>The six texts</translation>
    </message>
    <message>
        <source>オフセット</source>
        <translation>Offset</translation>
    </message>
    <message>
        <source>長さ</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>異なるクエスト</source>
        <translation>Quests differing</translation>
    </message>
    <message>
        <source>値（クエスト数）</source>
        <translation>Values (quests)</translation>
    </message>
    <message>
        <source>連動</source>
        <translation>Varies with</translation>
    </message>
    <message>
        <source>クエストのフォルダ</source>
        <translation>Folder of quests</translation>
    </message>
    <message>
        <source>読込中…（%1 件）</source>
        <translation>Reading… (%1 rows)</translation>
    </message>
    <message>
        <source>中止しました（%1 件まで）</source>
        <translation>Stopped (%1 rows read)</translation>
    </message>
    <message>
        <source>%1 件（読めないファイル %2 件）</source>
        <translation>%1 rows (unreadable files: %2)</translation>
    </message>
    <message>
        <source>、表示 %1 件</source>
        <translation>, %1 shown</translation>
    </message>
    <message>
        <source>読込を中止したため、調べていません。</source>
        <translation>Not surveyed: the reading was stopped.</translation>
    </message>
    <message>
        <source>%1 件のクエストで、どの構造も持たないバイトは %2、そのうち変化するのは %3 です。</source>
        <translation>Over %1 quests, %2 bytes belong to no structure, %3 of them varying.</translation>
    </message>
    <message>
        <source>ほか %1</source>
        <translation>%1 more</translation>
    </message>
    <message>
        <source>%1（%2 バイト）と同じクエストで</source>
        <translation>with %1 (%2 bytes)</translation>
    </message>
    <message>
        <source>%1 と同じクエストで</source>
        <translation>in the same quests as %1</translation>
    </message>
    <message>
        <source>%1 で決まる</source>
        <translation>fixed by %1</translation>
    </message>
    <message>
        <source>%1 スロット %2</source>
        <translation>%1 slot %2</translation>
    </message>
    <message>
        <source>読めません：%1</source>
        <translation>Cannot be read: %1</translation>
    </message>
    <message>
        <source>問題はありません</source>
        <translation>no problems</translation>
    </message>
    <message>
        <source>クエストを選んでください。</source>
        <translation>Select quests first.</translation>
    </message>
    <message>
        <source>書き出し</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>JSON Lines (*.jsonl)|*.jsonl|すべてのファイル (*.*)|*.*</source>
        <translation>JSON Lines (*.jsonl)|*.jsonl|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>「%1」はクエストのファイルです。一覧は別のファイルに書き出してください。</source>
        <translation>“%1” is a quest file. Export the list to another file.</translation>
    </message>
    <message>
        <source>「%1」に書き出せません（%2）</source>
        <translation>Cannot write “%1” (%2)</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>JSON として読めません（%1）</source>
        <translation>not readable as JSON (%1)</translation>
    </message>
    <message>
        <source>このエディタの復元ファイルではありません</source>
        <translation>not a recovery file of this editor</translation>
    </message>
    <message>
        <source>中身が欠けているか、壊れています</source>
        <translation>parts are missing or broken</translation>
    </message>
    <message>
        <source>変更を元の通りに戻せません</source>
        <translation>the edits do not come back as they were</translation>
    </message>
    <message>
        <source>フォルダ「%1」を作れません</source>
        <translation>cannot make the folder &quot;%1&quot;</translation>
    </message>
    <message>
        <source>「%1」に書き込めません（%2）</source>
        <translation>cannot write &quot;%1&quot; (%2)</translation>
    </message>
</context>
<context>
    <name>RewardOddsView</name>
    <message>
        <source>回で</source>
        <translation> runs:</translation>
    </message>
    <message>
        <source>%1: 1回で出る確率と %2回で1回以上出る確率</source>
        <translation>%1: the chance in one run, and of at least once in %2 runs</translation>
    </message>
    <message>
        <source>%1: %2 ／ %3</source>
        <translation>%1: %2 / %3</translation>
    </message>
    <message>
        <source>なし: %1</source>
        <translation>Nothing: %1</translation>
    </message>
    <message>
        <source>確率の合計は %1% です（100% ではありません）</source>
        <translation>The probabilities add up to %1% (not 100%)</translation>
    </message>
    <message>
        <source>アイテムなし</source>
        <translation>No items</translation>
    </message>
    <message>
        <source>%1: 1回 %2</source>
        <translation>%1: %2 a run</translation>
    </message>
</context>
<context>
    <name>RowClipboard</name>
    <message>
        <source>支給品</source>
        <translation>Supplies</translation>
    </message>
    <message>
        <source>報酬</source>
        <translation>Rewards</translation>
    </message>
    <message>
        <source>大型モンスター</source>
        <translation>Large monsters</translation>
    </message>
    <message>
        <source>エリアの小型モンスター</source>
        <translation>An area&apos;s small monsters</translation>
    </message>
    <message>
        <source>%1 の行は %2 行までです（この操作で %3 行になります）。何も変えていません。</source>
        <translation>%1 hold at most %2 rows (this would make %3). Nothing was changed.</translation>
    </message>
    <message>
        <source>クリップボードに貼り付けられる行がありません。</source>
        <translation>The clipboard holds no rows to paste.</translation>
    </message>
    <message>
        <source>このクエストにはエリアがありません。</source>
        <translation>This quest has no areas.</translation>
    </message>
    <message>
        <source>行を貼り付けられません。</source>
        <translation>The rows cannot be pasted.</translation>
    </message>
    <message>
        <source>行の貼り付け</source>
        <translation>Paste rows</translation>
    </message>
    <message>
        <source>クリップボードにクエストがありません。</source>
        <translation>The clipboard holds no quest.</translation>
    </message>
    <message>
        <source>クエストを貼り付けられません。</source>
        <translation>The quest cannot be pasted.</translation>
    </message>
    <message>
        <source>クエストの貼り付け</source>
        <translation>Paste quest</translation>
    </message>
    <message>
        <source>行を削除できません。</source>
        <translation>The rows cannot be deleted.</translation>
    </message>
    <message>
        <source>行の削除</source>
        <translation>Delete rows</translation>
    </message>
    <message>
        <source>行を複製できません。</source>
        <translation>The rows cannot be duplicated.</translation>
    </message>
    <message>
        <source>行の複製</source>
        <translation>Duplicate rows</translation>
    </message>
</context>
<context>
    <name>SaveGuards</name>
    <message>
        <source>%L1 バイト</source>
        <translation>%L1 bytes</translation>
    </message>
    <message>
        <source>スロットのクエストを読むには、スロットを選んでから読み込んでください。</source>
        <translation>To read a quest from a slot, select the slot, then press Open.</translation>
    </message>
    <message>
        <source>先頭から %1 をクエストとして読み込みます。</source>
        <translation>Its first %1 are read as a quest.</translation>
    </message>
    <message>
        <source>QUEファイルとして保存すると、ファイル全体がクエスト 1 つ（%1）に置き換わります。</source>
        <translation>Saving it as a QUE file replaces the whole file with one quest (%1).</translation>
    </message>
    <message>
        <source>ほかのスロットとセーブデータは失われます。</source>
        <translation> The other slots and the save data are lost.</translation>
    </message>
    <message>
        <source>スロット %1 はファイルの外にあり、空のクエストとして読み込まれます。</source>
        <translation>Slot %1 lies beyond the end of the file and is read as an empty quest.</translation>
    </message>
    <message>
        <source>スロット %1 の位置にあるバイトをクエストとして読み込みます。</source>
        <translation>The bytes where slot %1 would be are read as a quest.</translation>
    </message>
    <message>
        <source>スロット %1 に保存すると、ファイルは %2 に伸びます。</source>
        <translation>Saving into slot %1 makes the file %2 long.</translation>
    </message>
    <message>
        <source>スロット %1 に保存すると、ファイルのその位置が書き換わります。</source>
        <translation>Saving into slot %1 overwrites the file there.</translation>
    </message>
    <message>
        <source>QUEファイルなら「QUEファイル」を選んでください。</source>
        <translation> For a QUE file, select &quot;QUE file&quot;.</translation>
    </message>
    <message>
        <source>このファイルは</source>
        <translation>This file is </translation>
    </message>
    <message>
        <source>

続行しますか？</source>
        <translation>

Continue?</translation>
    </message>
    <message>
        <source>続行</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>ファイルは他のプログラムが使用中です。しばらくしてからもう一度お試しください。
%1</source>
        <translation>The file is in use by another program. Please try again later.
%1</translation>
    </message>
    <message>
        <source>ファイルがオープン出来ません
</source>
        <translation>Cannot open the file
</translation>
    </message>
    <message>
        <source>「%1」の %2 文字目「%3」(U+%4) はゲームの文字コード (cp932) にないため「?」として保存されます</source>
        <translation>%1: character %2 &quot;%3&quot; (U+%4) is not in the game&apos;s character set (cp932) and is saved as &quot;?&quot;</translation>
    </message>
    <message>
        <source>残り %1 バイト</source>
        <translation>%1 bytes left</translation>
    </message>
    <message>
        <source>%1 バイト超過</source>
        <translation>%1 bytes over</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>クエストファイル選択</source>
        <translation>Quest file</translation>
    </message>
    <message>
        <source>QUEファイル</source>
        <translation>QUE file</translation>
    </message>
    <message>
        <source>XKQR03318.bin-1</source>
        <translation>XKQR03318.bin-1</translation>
    </message>
    <message>
        <source>XKQR03318.bin-2</source>
        <translation>XKQR03318.bin-2</translation>
    </message>
    <message>
        <source>XKQR03318.bin-3</source>
        <translation>XKQR03318.bin-3</translation>
    </message>
    <message>
        <source>読込</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>基本データ</source>
        <translation>Basic data</translation>
    </message>
    <message>
        <source>ORBA2_QUESTについて</source>
        <translation>About ORBA2_QUEST</translation>
    </message>
    <message>
        <source>支給品・報酬品</source>
        <translation>Supplies &amp;&amp; rewards</translation>
    </message>
    <message>
        <source>モンスター</source>
        <translation>Monsters</translation>
    </message>
    <message>
        <source>右クリック: 最近使ったファイル</source>
        <translation>Right-click: recent files</translation>
    </message>
    <message>
        <source>スロット %1</source>
        <translation>slot %1</translation>
    </message>
    <message>
        <source>%1  %2（%3）</source>
        <translation>%1  %2 (%3)</translation>
    </message>
    <message>
        <source>最近使ったファイルはありません</source>
        <translation>No recent files</translation>
    </message>
    <message>
        <source>ファイルが読み込めません</source>
        <translation>Cannot read the file</translation>
    </message>
    <message>
        <source>変更が保存されていません。保存しますか？</source>
        <translation>The changes are not saved. Save them?</translation>
    </message>
    <message>
        <source>ORBA2_QUEST
クエストデータの編集ツール
バージョン %1

%2

%3</source>
        <translation>ORBA2_QUEST
An editor for quest data
Version %1

%2

%3</translation>
    </message>
    <message>
        <source>操作を完了できませんでした：%1
クエストは操作の前の状態に戻しました。</source>
        <translation>The command could not be completed: %1
The quest is back as it was before the command.</translation>
    </message>
    <message>
        <source>ファイルに書き込めません</source>
        <translation>Cannot write the file</translation>
    </message>
    <message>
        <source>変更はありません。ファイルには何も書き込みませんでした。</source>
        <translation>Nothing has changed. Nothing was written to the file.</translation>
    </message>
    <message>
        <source>このファイルは開いた後（または前回の保存の後）に他のプログラムで変更されています。保存するとその変更は上書きされます</source>
        <translation>Another program changed this file after it was opened (or last saved). Saving overwrites that change</translation>
    </message>
    <message>
        <source>元のファイルのバックアップを作成できないため、保存を中止しました。ファイルは変更されていません。
%1</source>
        <translation>The save was stopped because the original file could not be backed up. The file is unchanged.
%1</translation>
    </message>
    <message>
        <source>「%1」</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>（なし）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>%1: %2 と入力されていますが、このクエストはこの欄の位置でセクションが重なっているため保存されません（次に読み込むと %3 になります）</source>
        <translation>%1: %2 was typed, but it is not saved because the sections of this quest overlap there (the next read gives %3)</translation>
    </message>
    <message>
        <source>このテキストに入るのは %1 バイト（UTF-8）まで</source>
        <translation>This text holds at most %1 bytes (UTF-8)</translation>
    </message>
    <message>
        <source>このクエストにはこのテキストの場所がありません</source>
        <translation>This quest has no room for this text</translation>
    </message>
    <message>
        <source>上書き</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>バックアップ: このファイルは今回の起動中に保存済みです（最初のバックアップ: %1）</source>
        <translation>Backup: this file was saved before in this session (first backup: %1)</translation>
    </message>
    <message>
        <source>バックアップ: 書き込む前に元のファイル全体を %1 にコピーします</source>
        <translation>Backup: the whole file is copied to %1 before it is written</translation>
    </message>
    <message>
        <source>ここにあるクエスト「%1」を置き換えます</source>
        <translation>Replaces the quest &quot;%1&quot; here</translation>
    </message>
    <message>
        <source>（ブロック 26,640 バイトのうち %L1 バイトが変わります）</source>
        <translation>(%L1 of the block&apos;s 26,640 bytes change)</translation>
    </message>
    <message>
        <source>「%1」が長すぎて保存できません（%2 バイト超過）</source>
        <translation>&quot;%1&quot; is too long to save (%2 bytes over)</translation>
    </message>
    <message>
        <source>%1 は読み込まれなくなります（%2 の %3 でリストが終わります）</source>
        <translation>%1 is no longer read (the list ends at %3 of %2)</translation>
    </message>
    <message>
        <source>%1 は次に読み込むと読まれなくなります（このクエストはセクションが重なっているため、保存でリストがその前で終わります）</source>
        <translation>%1 is not read the next time (the sections of this quest overlap, so the save ends the list before it)</translation>
    </message>
    <message>
        <source>%1 が次に読み込むと新しく読まれます（このクエストはセクションが重なっているため、保存でリストの終わりがその後ろに移ります）</source>
        <translation>%1 is read the next time, newly (the sections of this quest overlap, so the save moves the end of the list behind it)</translation>
    </message>
    <message>
        <source>%1 は変更していませんが、このクエストはこの欄の位置でセクションが重なっているため、次に読み込むと %2 ではなく %3 になります</source>
        <translation>%1 was not changed, but the sections of this quest overlap there, so the next read gives %3 instead of %2</translation>
    </message>
    <message>
        <source>このファイルにはクエストがありません。</source>
        <translation>This file holds no quest.</translation>
    </message>
    <message>
        <source>スロット %1 にはクエストがありません。</source>
        <translation>Slot %1 holds no quest.</translation>
    </message>
    <message>
        <source>空のスロット</source>
        <translation>Empty slot</translation>
    </message>
    <message>
        <source>新しい問題点 %1</source>
        <translation>New problem %1</translation>
    </message>
    <message>
        <source>解消する問題点 %1</source>
        <translation>Problem solved %1</translation>
    </message>
    <message>
        <source>このテキストにはゲームの文字コード (cp932) にない文字があります（赤い波線）。編集しなければファイルのとおりに残ります。編集すると「?」として保存されます。</source>
        <translation>This text has characters that are not in the game&apos;s character set (cp932) (red wavy line). Unedited, it stays as the file has it; edited, they are saved as &quot;?&quot;.</translation>
    </message>
    <message>
        <source>空のスロットに書き込みます</source>
        <translation>Writes into an empty slot</translation>
    </message>
    <message>
        <source>このファイルは置き換えられないため（別の名前がある、フォルダが読み取り専用など）、ファイルそのものに書き込みました。</source>
        <translation>This file cannot be replaced (it has another name, its folder is read-only, ...), so the save was written into the file itself.</translation>
    </message>
    <message>
        <source>ファイルが他のプログラムで変更されています。保存するとファイル全体が置き換わり、その変更は失われます。</source>
        <translation>The file was changed by another program. Saving replaces the whole file, and that change is lost.</translation>
    </message>
    <message>
        <source>スロット %1 が他のプログラムで変更されています。保存するとスロット %1 のその変更は失われます（ほかのスロットとファイルの残りはそのまま残ります）。</source>
        <translation>Slot %1 was changed by another program. Saving loses that change in slot %1 (the other slots and the rest of the file stay as they are).</translation>
    </message>
    <message>
        <source>上書きする前に今のファイルをバックアップします。上書きしますか？</source>
        <translation>The file as it is now is backed up first. Overwrite?</translation>
    </message>
    <message>
        <source>スロット %1 は開いた後（または前回の保存の後）に他のプログラムで変更されています。保存するとスロット %1 のその変更は上書きされます</source>
        <translation>Slot %1 was changed by another program after it was opened (or last saved). Saving overwrites that change in slot %1</translation>
    </message>
    <message>
        <source>バックアップ: 他のプログラムが変更した今のファイル全体を、書き込む前に %1 にコピーします</source>
        <translation>Backup: the whole file as the other program left it is copied to %1 before writing</translation>
    </message>
    <message>
        <source>%1 の識別子リスト（出現するモンスターの一覧）は行に合わせて長くなり、クエストの別の部分に重なって書き込まれます</source>
        <translation>The identifier list of %1 (the monsters it places) grows to follow its rows and is written over another part of the quest</translation>
    </message>
    <message>
        <source>%1 が次に読み込むと新しく読まれます（保存で、その有無を決めるバイト、リストの終わりの印またはリンクに書き込むため）</source>
        <translation>%1 will be read anew the next time (the save writes over its presence byte, an end mark or a link)</translation>
    </message>
    <message>
        <source>%1 は次に読み込むと読まれなくなります（保存で、その有無を決めるバイト、リストの終わりの印またはリンクに書き込むため）</source>
        <translation>%1 will no longer be read the next time (the save writes over its presence byte, an end mark or a link)</translation>
    </message>
    <message>
        <source>%1 は次に読み込むと %2 ではなく %3 の位置から読まれます（保存でそこへのリンクに書き込むため）</source>
        <translation>%1 will be read at %3 instead of %2 the next time (the save writes over a link to it)</translation>
    </message>
    <message>
        <source>保存していない変更を復元用に書き残せません：%1
編集は続けられますが、異常終了すると変更は失われます。</source>
        <translation>The unsaved edits cannot be kept for recovery: %1
You can go on editing, but a crash would lose the edits.</translation>
    </message>
    <message>
        <source>%L1 バイトあり、復元ファイルとしては大きすぎます</source>
        <translation>%L1 bytes, too large for a recovery file</translation>
    </message>
    <message>
        <source>復元ファイル「%1」を使えません（%2）。次からは出さないよう「%3」として残しました。</source>
        <translation>The recovery file &quot;%1&quot; cannot be used (%2). It was kept as &quot;%3&quot; so that it is not offered again.</translation>
    </message>
    <message>
        <source>セーブデータのスロット %1</source>
        <translation>slot %1 of the save data</translation>
    </message>
    <message>
        <source>前回は、保存していない変更を残したまま終了しました。

%1（%2）
変更 %3 件、%4 の時点

この変更を、今のファイルの内容の上に戻しますか？戻した変更は、保存するまでファイルに書き込まれません。</source>
        <translation>Last time the editor ended with edits that were not saved.

%1 (%2)
%3 changes, as of %4

Bring these edits back over the file as it is now? Edits brought back are not written to the file until you save.</translation>
    </message>
    <message>
        <source>%1
変更は戻していません。復元ファイルはそのまま残します：%2</source>
        <translation>%1
The edits were not brought back. The recovery file is kept: %2</translation>
    </message>
    <message>
        <source>「%1」（%2）を開けませんでした。</source>
        <translation>&quot;%1&quot; (%2) could not be opened.</translation>
    </message>
    <message>
        <source>「%1」（%2）は、変更を書き残した後に別の内容になっています。この変更は別のクエストのものです。</source>
        <translation>&quot;%1&quot; (%2) holds something else than when the edits were kept: they belong to another quest.</translation>
    </message>
    <message>
        <source>ORBA2_QUEST</source>
        <translation>ORBA2_QUEST</translation>
    </message>
    <message>
        <source>%1 (スロット %2)</source>
        <translation>%1 (slot %2)</translation>
    </message>
    <message>
        <source>保存しました: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>上書きする前のファイルをバックアップしました: %1</source>
        <translation>Backed up the file before overwriting it: %1</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>読込(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>最近使ったファイル(&amp;R)</source>
        <translation>Open &amp;Recent</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直し(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>配置図(&amp;M)</source>
        <translation>Placement &amp;Map</translation>
    </message>
    <message>
        <source>問題点(&amp;P)</source>
        <translation>&amp;Problems</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About ORBA2_QUEST</translation>
    </message>
    <message>
        <source>次の問題点(&amp;N)</source>
        <translation>&amp;Next Problem</translation>
    </message>
    <message>
        <source>前の問題点(&amp;R)</source>
        <translation>P&amp;revious Problem</translation>
    </message>
    <message>
        <source>項目の説明(&amp;F)</source>
        <translation>&amp;Field Help</translation>
    </message>
    <message>
        <source>この項目は？(&amp;W)</source>
        <translation>&amp;What&apos;s This?</translation>
    </message>
    <message>
        <source>バイト表示(&amp;B)</source>
        <translation>&amp;Byte View</translation>
    </message>
    <message>
        <source>比較(&amp;C)...</source>
        <translation>&amp;Compare...</translation>
    </message>
    <message>
        <source>不明なバイト %1 を書き換えます（どの構造も読まないバイト、追加フィールドのもの）</source>
        <translation>Changes unknown bytes %1 (bytes no structure reads, of an extra field)</translation>
    </message>
    <message>
        <source>追加フィールド(&amp;E)</source>
        <translation>&amp;Extra Fields</translation>
    </message>
    <message>
        <source>（新規）</source>
        <translation>(new)</translation>
    </message>
    <message>
        <source>見本（sample、組み込み）</source>
        <translation>Sample (sample, built in)</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>新規(&amp;N)...</source>
        <translation>&amp;New...</translation>
    </message>
    <message>
        <source>バックアップ(&amp;B)...</source>
        <translation>&amp;Backups...</translation>
    </message>
    <message>
        <source>このバックアップのクエストはブロック内の配置（リンクやリストの位置）が開いているクエストと違うため、編集として取り込めません。ファイルごと戻すには orba2_questtool restore を使ってください。
%1</source>
        <translation>The quest of this backup is laid out otherwise in its block (links or list positions) than the open quest, so it cannot be taken in as edits. To put the whole file back, use orba2_questtool restore.
%1</translation>
    </message>
    <message>
        <source>バックアップから復元</source>
        <translation>Restore from a backup</translation>
    </message>
    <message>
        <source>新規</source>
        <translation>New</translation>
    </message>
    <message>
        <source>新しいクエストのひな形:</source>
        <translation>Template of the new quest:</translation>
    </message>
    <message>
        <source>クエスト一覧(&amp;L)</source>
        <translation>Quest &amp;List</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>貼り付け(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>行の削除(&amp;D)</source>
        <translation>&amp;Delete Rows</translation>
    </message>
    <message>
        <source>行の複製(&amp;W)</source>
        <translation>Duplicate Ro&amp;ws</translation>
    </message>
    <message>
        <source>リスト全体をコピー(&amp;L)</source>
        <translation>Copy Whole &amp;List</translation>
    </message>
    <message>
        <source>クエスト全体をコピー(&amp;Q)</source>
        <translation>Copy Whole &amp;Quest</translation>
    </message>
    <message>
        <source>クエスト全体を貼り付け(&amp;T)</source>
        <translation>Pas&amp;te Whole Quest</translation>
    </message>
    <message>
        <source>行を貼り付けるには、貼り付ける表の行を選んでください。</source>
        <translation>To paste rows, select a row of the grid to paste into.</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>アイテム検索</source>
        <translation>Find item</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>連続検索</source>
        <translation>Pick, next</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>CANCEL</translation>
    </message>
</context>
</TS>
