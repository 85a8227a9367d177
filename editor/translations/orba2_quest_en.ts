<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>ChangeSummaryDialog</name>
    <message>
        <source>保存の確認</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>警告</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>変更内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>次回から表示しない</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>%1: %2 と入力されていますが、この欄に入るのは %3〜%4 のため %5 として保存されます</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」が長すぎて保存できません（%2 バイト、入るのは %3 バイトまで）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 文字目「%2」はゲームの文字コード (cp932) にありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 文字目は UTF-8 ではありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 文字目は NUL で、テキストはそこで終わります</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>テキストは %1 バイトで、保存されるのは %2 バイトまでです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」を開けません（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」は他のプログラムが使用中です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」を読み込めません（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」に書き込めません（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」は他のプログラムで変更されています（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「%1」を「%2」にバックアップできません（%3）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 バイト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QUEファイルの大きさです（%1）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>セーブデータの大きさです（%1、クエスト枠 3 つ）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空です（0 バイト）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1で、QUEファイル（ちょうど %2 バイト）でもセーブデータ（%3 バイト以上）でもありません。</source>
        <translation type="unfinished"></translation>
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
    <name>TForm1</name>
    <message>
        <source>ORBA_QUEST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クエストファイル選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QUEファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XKQR03318.bin-1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XKQR03318.bin-2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XKQR03318.bin-3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>読込</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本データ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>討伐クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>採集クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>狩猟クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>特殊クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>なし</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参加資格はHR2以上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参加資格はHR3以上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参加資格はHR4以上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参加資格はHR5以上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>参加資格はHR6以上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大剣・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ランス・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ハンマー・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>片手剣・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ボウガン・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>双剣・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>太刀・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ガンランス・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>狩猟笛・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>弓・限定クエスト</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>受注＆参加資格は、防具未装備</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>２人以下・限定クエスト&#x3000;アイテム持込なし</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>砦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>森丘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>砂漠＜昼＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>沼地＜昼＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>火山＜昼＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密林＜昼＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>シュレイド城</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>決戦場</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大闘技場</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>闘技場</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>雪山＜昼＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>街</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>塔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>森丘＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>砂漠＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>沼地＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>火山＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密林＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>雪山＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>街＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>砦＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大闘技場＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>闘技場＜夜＞</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORBA2_QUESTについて</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クエスト名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>イベント種別</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>特殊条件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クエスト番号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クエストLv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>契約金</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>報酬金</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>罰則金</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時間(分)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定地（表示用）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主なモンスター</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>依頼主</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功条件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>依頼内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>失敗条件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>支給品・報酬品</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>支給品</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>アイテム検索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>報酬品</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>種別</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本報酬</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>追加報酬１</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>追加報酬２</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>追加報酬３</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>追加報酬４</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>追加報酬５</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>追加報酬６</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>モンスター</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>飛竜系</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右クリック: 最近使ったファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スロット %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  %2（%3）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最近使ったファイルはありません</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>アイテム検索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>連続検索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
